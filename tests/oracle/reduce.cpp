/*
 * Classifies a mutant's disagreement with Go and shrinks a disagreeing mutant by deleting runs of
 * lines from its mutated file. disagreementKind compares Go's build result with the type pass's
 * acceptance. When they differ, it turns the refusing side's message into a shape through
 * messageShape. reduce calls it on each regenerated candidate and keeps a deletion only when the
 * kind returned equals the one it was given. Each candidate is generated under root and built by
 * the GoJudge, and its unchecked directory is removed before the next try.
 */
#include "oracle/reduce.h"

#include <vector>

#include "oracle/species.h"
#include "support/files.h"
#include "support/text.h"

namespace oracle {

std::string disagreementKind(const Mutant& m, const GoVerdict& go) {
    // Agreement gives the empty kind, so in reduce a candidate that makes both sides agree can
    // never match a non-empty kind.
    if (go.builds == m.accepted) return "";
    std::vector<std::string_view> sources;
    for (const auto& [file, text] : m.project.files) sources.push_back(text);
    // The message comes from whichever side refused: Go's output when the type pass accepted,
    // otherwise the type pass's own error.
    const std::string& message = m.accepted ? go.messages : m.typeError;
    return (m.accepted ? "aceito pelos tipos; go: " : "recusado pelos tipos: ") +
           messageShape(withoutProjectDir(message, m.projectDir), sources);
}

std::pair<Mutant, GoVerdict> reduce(const Mutant& mutant, const GoVerdict& verdict, const std::string& kind,
                                    const GoJudge& go, const std::string& root,
                                    std::chrono::steady_clock::time_point deadline) {
    std::pair<Mutant, GoVerdict> best{mutant, verdict};
    std::vector<std::string> lines;
    for (std::string_view line : support::split(mutant.project.files.at(mutant.file), '\n')) {
        lines.emplace_back(line);
    }
    for (std::size_t size : {16, 8, 4, 2, 1}) {
        // The deadline is checked only before each try, so a build already started runs to its
        // end, and the best result so far is returned.
        for (std::size_t i = 0; i < lines.size() && std::chrono::steady_clock::now() < deadline;) {
            std::vector<std::string> candidate(lines.begin(), lines.begin() + static_cast<long>(i));
            candidate.insert(candidate.end(), lines.begin() + static_cast<long>(std::min(lines.size(), i + size)),
                             lines.end());
            // Each try starts from the best mutant so far, not the original, so kept deletions
            // accumulate.
            Mutant tried = best.first;
            std::string text;
            for (std::size_t k = 0; k < candidate.size(); ++k) text += (k > 0 ? "\n" : "") + candidate[k];
            tried.project.files[tried.file] = text;
            generate(tried, root);
            bool kept = false;
            // A candidate that fails generation, earlier or internally, is dropped without a Go
            // build.
            if (tried.earlierError.empty() && tried.internalError.empty()) {
                GoVerdict triedVerdict = go.build(tried.uncheckedDir, tried.project.target == "frontend");
                // The build directory is removed before the verdict is compared, whether or not
                // the candidate is kept.
                support::removeAll(tried.uncheckedDir);
                if (disagreementKind(tried, triedVerdict) == kind) {
                    best = {std::move(tried), std::move(triedVerdict)};
                    lines = std::move(candidate);
                    kept = true;
                }
            }
            if (!kept) ++i;
        }
    }
    return best;
}

}  // namespace oracle
