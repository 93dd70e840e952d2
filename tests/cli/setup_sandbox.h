// VeloraSetup run for real in a throw-away home: its own HOME, XDG folders and
// installation folder, the dialogs answered through standard input.
#pragma once

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/files.h"

namespace clitest {

struct SetupOutcome {
    int status;
    std::string out;
    std::string err;
};

// Everything below a folder: path -> mode and content (a folder maps to its mode alone).
using Tree = std::map<std::string, std::string>;

class SetupSandbox {
public:
    SetupSandbox() {
        for (const char* folder : {"home", "config", "state", "data"}) support::makeDirs(path(folder));
    }

    const std::string& root() const { return temp_.path(); }
    std::string path(const std::string& name) const { return support::joinPath(temp_.path(), name); }
    std::string inst() const { return path("inst"); }
    std::string installed(const std::string& name) const { return support::joinPath(inst(), name); }
    std::string logFile() const { return path("state/VeloraInstaller/install.log"); }
    std::string recordFile() const { return path("config/Velora/installation.json"); }

    std::vector<std::string> env() const {
        return {"HOME=" + path("home"), "XDG_CONFIG_HOME=" + path("config"), "XDG_STATE_HOME=" + path("state"),
                "XDG_DATA_HOME=" + path("data")};
    }

    SetupOutcome run(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                     const std::vector<std::string>& extraEnv = {}) const {
        platform::ProcessSpec spec;
        spec.program = program;
        spec.args = args;
        spec.workDir = temp_.path();
        spec.extraEnv = env();
        spec.extraEnv.insert(spec.extraEnv.end(), extraEnv.begin(), extraEnv.end());
        spec.input = input;
        spec.stdinMode = platform::Stream::Capture;
        spec.stdoutMode = platform::Stream::Capture;
        spec.stderrMode = platform::Stream::Capture;
        const platform::ProcessResult result = platform::runProcess(spec);
        return {result.exitStatus, result.out, result.err};
    }

    // A confirmed install into inst() by `program`.
    SetupOutcome install(const std::string& program = VELORA_SETUP_BIN) const {
        return run(program, {"--dir", inst()}, "s\n");
    }

    // The home, the record and the installation folder, without the log, which every run
    // appends to.
    Tree state() const {
        Tree tree;
        for (const support::WalkEntry& entry : support::walkSorted(temp_.path())) {
            if (entry.path.starts_with(path("state"))) continue;
            struct stat info {};
            ::lstat(entry.path.c_str(), &info);
            std::string value = std::to_string(info.st_mode);
            if (entry.kind == support::WalkEntry::Kind::File) value += " " + support::readFile(entry.path);
            tree[entry.path] = value;
        }
        return tree;
    }

    static unsigned mode(const std::string& file) {
        struct stat info {};
        ::stat(file.c_str(), &info);
        return info.st_mode & 07777;
    }

private:
    support::TempDir temp_{"velora-setup-"};
};

// What `velora version` of an installed program prints.
inline std::string versionOf(const std::string& program) {
    platform::ProcessSpec spec;
    spec.program = program;
    spec.args = {"version"};
    spec.stdinMode = platform::Stream::Null;
    spec.stdoutMode = platform::Stream::Capture;
    spec.mergeStderr = true;
    return platform::runProcess(spec).out;
}

// The confirmation dialog and its prompt.
inline std::string confirmation(const std::string& action, const std::string& dir) {
    return "Velora 6.5.0\nConfirmar " + action + " em:\n" + dir + "\n\nSeus projetos não serão alterados.\n(s/n) ";
}

inline std::string errorBox(const std::string& text) { return "Velora — erro\n" + text + "\n"; }

}  // namespace clitest
