// An installation folder for the maintenance commands in-process: velora "runs" from
// <tmp>/inst/bin, <tmp>/inst holds the setup program's marker, the system temporary
// folder is <tmp>/tmp, and hand-overs are recorded instead of started.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "cli/distribution.h"
#include "error_of.h"
#include "scoped_env.h"
#include "support/files.h"

namespace testing_support {

struct Started {
    std::string program;
    std::vector<std::string> args;
};

class Installation {
public:
    Installation() {
        support::makeDirs(support::joinPath(inst(), "bin"));
        support::makeDirs(tmp());
        support::writeFile(marker(), "Velora managed installation\n");
    }

    std::string inst() const { return support::joinPath(temp_.path(), "inst"); }
    std::string tmp() const { return support::joinPath(temp_.path(), "tmp"); }
    std::string marker() const { return support::joinPath(inst(), ".velora-install"); }

    cli::MaintenanceHost host(const std::string& executable) {
        return {executable, 4242, [this](const std::string& program, const std::vector<std::string>& args) {
                    started.push_back({program, args});
                }};
    }
    cli::MaintenanceHost installed() { return host(support::joinPath(inst(), "bin/velora")); }

    // The error text of the command, or "<no error>".
    std::string run(const std::vector<std::string>& args) { return run(args, installed()); }
    std::string run(const std::vector<std::string>& args, const cli::MaintenanceHost& from) {
        return errorOf([&] { cli::distribution(args, from); });
    }

    static unsigned mode(const std::string& file) {
        struct stat info {};
        ::stat(file.c_str(), &info);
        return info.st_mode & 07777;
    }

    std::vector<Started> started;

private:
    support::TempDir temp_{"velora-update-test-"};
    ScopedEnv tmpdir_{"TMPDIR", support::joinPath(temp_.path(), "tmp")};
};

}  // namespace testing_support
