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

inline Outcome velora(const std::vector<std::string>& args, const std::string& workDir,
                      const std::vector<std::string>& env = {}) {
    platform::ProcessSpec spec;
    spec.program = VELORA_BIN;
    spec.args = args;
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
