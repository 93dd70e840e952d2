// Runs a program in a folder for a test, with its output captured and no input.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

namespace testing_support {

// The environment a test's `go` commands get: no workspace, the local toolchain, and
// module requirements resolved as the build resolves them.
inline const std::vector<std::string> kGoTestEnv = {"GOWORK=off", "GOTOOLCHAIN=local", "GOFLAGS=-mod=mod"};

inline platform::ProcessResult runCaptured(const std::string& program, const std::vector<std::string>& args,
                                           const std::string& dir, const std::vector<std::string>& env = {}) {
    platform::ProcessSpec spec;
    spec.program = program;
    spec.args = args;
    spec.workDir = dir;
    spec.extraEnv = env;
    spec.stdinMode = platform::Stream::Null;
    spec.stdoutMode = platform::Stream::Capture;
    spec.stderrMode = platform::Stream::Capture;
    return platform::runProcess(spec);
}

}  // namespace testing_support
