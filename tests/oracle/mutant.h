// One mutant program of the type oracle: made from a seed number, generated with and
// without the type pass.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "oracle/seed_projects.h"

namespace oracle {

struct Mutant {
    std::uint64_t seed = 0;  // the seed number, or the probe's number
    bool probe = false;      // a probe declaration added to a program, not a mutant of a seed
    const Project* origin = nullptr;
    std::string file;                        // the mutated file
    std::vector<std::string> mutations;      // what changed
    std::vector<std::string_view> operators; // the operators applied
    Project project;
    std::string projectDir;    // where it was written; messages are shown without it
    std::string uncheckedDir;  // the module generated without the type pass
    bool accepted = false;     // by the type pass
    std::string typeError;     // when refused
    std::string earlierError;  // the generation failed before the type pass
    std::string internalError; // an exception other than support::Error: a fault of velora
};

// "semente N" or "sonda N", as reports name the mutant.
std::string labelOf(const Mutant& mutant);

// Probe `number` of probeDeclarations() added at the end of `program`'s entry file.
Mutant makeProbe(std::size_t number, const Project& program);

// The mutant of seed `seed`: the program, the file and one or two mutations picked by
// it. Nothing when no mutation applies or the text stays the same.
std::optional<Mutant> makeMutant(std::uint64_t seed, const std::vector<Project>& pool);

// Writes the mutant under `root` and generates it without and with the type pass. The
// unchecked module stays in uncheckedDir when that generation succeeded; everything
// else written is removed.
void generate(Mutant& mutant, const std::string& root);

// `text` without the mutant's project folder in front of paths, in the forms velora
// and go write them.
std::string withoutProjectDir(std::string text, const std::string& projectDir);

// The text with line numbers.
std::string numbered(std::string_view text);

}  // namespace oracle
