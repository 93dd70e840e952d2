// Runs the real velora binary in a folder and collects what it printed.
#pragma once

#include <string>
#include <vector>

#include "fixture_tree.h"
#include "platform/process.h"
#include "support/files.h"

namespace clitest {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// velora run with `args` in `workDir`; with `limitSeconds`, under the system's
// `timeout` (killed if it ignores the request), so a command that blocks fails its
// test with status 124 or 137 instead of hanging the suite.
inline Outcome velora(const std::vector<std::string>& args, const std::string& workDir,
                      const std::vector<std::string>& env = {}, int limitSeconds = 0) {
    platform::ProcessSpec spec;
    spec.program = VELORA_BIN;
    spec.args = args;
    if (limitSeconds > 0) {
        spec.program = "timeout";
        spec.args = {"-k", "2", std::to_string(limitSeconds), VELORA_BIN};
        spec.args.insert(spec.args.end(), args.begin(), args.end());
    }
    spec.workDir = workDir;
    spec.extraEnv = env;
    spec.stdinMode = platform::Stream::Null;
    spec.stdoutMode = platform::Stream::Capture;
    spec.stderrMode = platform::Stream::Capture;
    const platform::ProcessResult result = platform::runProcess(spec);
    return {result.exitStatus, result.out, result.err};
}

using testing_support::writeTree;

}  // namespace clitest
