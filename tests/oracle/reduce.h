// The verdict of a mutant and, for a disagreement, a smaller program that still shows
// it, so that the report is short enough to read.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "oracle/go_verdict.h"
#include "oracle/mutant.h"

namespace oracle {

// Empty when the type pass and Go agree on the generated mutant; otherwise the kind of
// disagreement: the verdict and the shape of the message behind it.
std::string disagreementKind(const Mutant& mutant, const GoVerdict& go);

// The mutant with lines of its mutated file removed, in runs of 16 down to 1, for as
// long as it still disagrees with the same kind and `deadline` has not passed. Each try
// is generated under `root` and built by Go on its own. Also returns Go's verdict on
// the result.
std::pair<Mutant, GoVerdict> reduce(const Mutant& mutant, const GoVerdict& verdict, const std::string& kind,
                                    const GoJudge& go, const std::string& root,
                                    std::chrono::steady_clock::time_point deadline);

}  // namespace oracle
