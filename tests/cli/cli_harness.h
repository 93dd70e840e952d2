// Runs the real velora binary in a folder and collects what it printed.
#pragma once

#include <string>
#include <vector>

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

// Writes `files` (relative path -> content) below `root`, creating folders.
inline void writeTree(const std::string& root,
                      const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [relative, content] : files) {
        const std::string path = support::joinPath(root, relative);
        support::makeDirs(support::parentDir(path));
        support::writeFile(path, content);
    }
}

}  // namespace clitest
