// What the type oracle prints: the counts of a run, by mutation operator too, and each
// mutant it reports, with both verdicts and its source.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "oracle/go_verdict.h"
#include "oracle/mutant.h"

namespace oracle {

struct Counts {
    std::size_t programs = 0, refusedEarlier = 0, accepted = 0, refusedByTypes = 0, disagreements = 0;
};

// Full reports for the first disagreements of each kind; the others are only named.
constexpr std::size_t kFullReportsPerKind = 2;

// The counts of the whole run and of each mutation operator, and the mutants of each
// kind of disagreement.
struct Tally {
    Counts total;
    std::map<std::string, Counts, std::less<>> byOperator;
    std::map<std::string, std::vector<std::string>> kinds;  // kind -> labels

    void add(const Mutant& m, std::size_t Counts::*field);
};

// The title line, the program and the mutations.
void printHeader(const Mutant& m, std::string_view title);
// The mutated file with line numbers.
void printSource(const Mutant& m);
// Header, both verdicts with their messages, source.
void report(const Mutant& m, const GoVerdict& go, std::string_view title);
// The table of counts by mutation operator and the kinds of disagreement.
void printTally(const Tally& tally, bool byOperator);

}  // namespace oracle
