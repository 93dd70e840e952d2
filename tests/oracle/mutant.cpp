/*
 * Builds mutant programs for the type oracle and runs velora on them. makeProbe and makeMutant
 * each copy a seed Project and change the text of one file: a probe appends a declaration to the
 * entry file, and a mutant applies one or two random mutations chosen from its seed number. Both
 * record what changed. generate writes the project under a root folder and runs GenerateEntry
 * twice, first without the type pass and then with it, and fills in either accepted or one of
 * three error fields. withoutProjectDir and numbered prepare text for reports.
 */
#include "oracle/mutant.h"

#include "gogen/project_generation.h"
#include "oracle/mutation.h"
#include "oracle/probes.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"

namespace oracle {

using support::joinPath;

std::string labelOf(const Mutant& mutant) {
    return (mutant.probe ? "sonda " : "semente ") + std::to_string(mutant.seed);
}

// origin points at `program`, so the caller's Project must outlive the probe.
Mutant makeProbe(std::size_t number, const Project& program) {
    Mutant probe;
    probe.seed = number;
    probe.probe = true;
    probe.origin = &program;
    probe.project = program;
    probe.file = program.entry;
    // at() throws std::out_of_range when `number` is not below the count of probe declarations.
    const std::string& declaration = probeDeclarations().at(number);
    std::string& text = probe.project.files[probe.file];
    text = withProbe(text, declaration);
    // Only the declaration's first line goes into the description.
    probe.mutations.push_back("sonda " + std::to_string(number) + ": " + declaration.substr(0, declaration.find('\n')));
    probe.operators.push_back("sonda");
    return probe;
}

// origin points into `pool`, so the vector must stay alive and unreallocated while the mutant is
// used.
std::optional<Mutant> makeMutant(std::uint64_t seed, const std::vector<Project>& pool) {
    Rng rng(seed);
    Mutant mutant;
    mutant.seed = seed;
    // The order of the draws (pool entry, file, count, then each mutation) decides which mutant a
    // seed names, so reordering them changes every seed's result.
    mutant.origin = &pool[rng.below(pool.size())];
    mutant.project = *mutant.origin;
    // rng.pick needs a non-empty mutable_files, because below() takes the remainder by its size.
    mutant.file = rng.pick(mutant.origin->mutable_files);
    std::string text = mutant.project.files[mutant.file];
    // One draw in four asks for two mutations; the others ask for one.
    const std::size_t count = rng.below(4) == 0 ? 2 : 1;
    for (std::size_t k = 0; k < count; ++k) {
        std::optional<Mutation> mutation = mutateOnce(text, rng);
        // A second mutation that finds nothing to change keeps the first one.
        if (!mutation) break;
        text = std::move(mutation->text);
        mutant.mutations.push_back(std::move(mutation->description));
        mutant.operators.push_back(mutation->operatorName);
    }
    // Drops seeds where nothing applied, and also seeds whose second mutation restored the
    // original text.
    if (mutant.mutations.empty() || text == mutant.project.files[mutant.file]) return std::nullopt;
    mutant.project.files[mutant.file] = std::move(text);
    return mutant;
}

// All result fields are cleared first, so the same Mutant can be generated again.
void generate(Mutant& m, const std::string& root) {
    m.accepted = false;
    m.typeError.clear();
    m.earlierError.clear();
    m.internalError.clear();
    m.projectDir = joinPath(root, "p" + std::to_string(m.seed));
    m.uncheckedDir = joinPath(root, "u" + std::to_string(m.seed));
    const std::string checkedDir = joinPath(root, "c" + std::to_string(m.seed));
    writeProject(m.project, m.projectDir);
    support::makeDirs(m.uncheckedDir);
    support::makeDirs(checkedDir);
    const std::string entry = joinPath(m.projectDir, m.project.entry);
    try {
        // The unchecked run comes first, so a failure before the type pass is told apart from a
        // refusal by the type pass.
        compiler::GenerateEntry(m.projectDir, m.uncheckedDir, m.project.target, entry, false);
    } catch (const support::Error& e) {
        // support::Error is the program's own rejection; any other exception is recorded as an
        // internal error with a prefix naming the run.
        m.earlierError = e.what();
    } catch (const std::exception& e) {
        m.internalError = std::string("sem tipos: ") + e.what();
    }
    // The run with the type pass only happens when the unchecked run succeeded.
    if (m.earlierError.empty() && m.internalError.empty()) {
        try {
            compiler::GenerateEntry(m.projectDir, checkedDir, m.project.target, entry, true);
            m.accepted = true;
        } catch (const support::Error& e) {
            m.typeError = e.what();
        } catch (const std::exception& e) {
            m.internalError = std::string("com tipos: ") + e.what();
        }
    }
    support::removeAll(m.projectDir);
    support::removeAll(checkedDir);
    // The unchecked module is kept whenever its own generation succeeded, whatever the checked run
    // said.
    if (!m.earlierError.empty() || !m.internalError.empty()) support::removeAll(m.uncheckedDir);
}

// Both prefixes are erased at every occurrence. For example, with projectDir "/tmp/r/p7",
// "/tmp/r/p7/main.vel:3" and "../p7/main.vel:3" both become "main.vel:3". After an erase the
// search resumes at the same position, so occurrences that follow each other directly are also
// removed.
std::string withoutProjectDir(std::string text, const std::string& projectDir) {
    // go writes a path below a sibling folder of its own as ../<name>/...
    for (const std::string& prefix : {projectDir + "/", "../" + support::baseName(projectDir) + "/"}) {
        for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) {
            text.erase(at, prefix.size());
        }
    }
    return text;
}

// Right-aligns each number to width 4, then adds two spaces and the line. For example, "a\nb\n"
// becomes "   1  a\n   2  b\n". Numbers of five or more digits get no padding. A text without a
// final line feed keeps its last line.
std::string numbered(std::string_view text) {
    std::string out;
    int line = 1;
    const std::vector<std::string_view> lines = support::split(text, '\n');
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k + 1 == lines.size() && lines[k].empty()) break;  // after the final line feed
        const std::string number = std::to_string(line++);
        out += std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') + number + "  " + std::string(lines[k]) +
               "\n";
    }
    return out;
}

}  // namespace oracle
