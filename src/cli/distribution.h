// Self-maintenance of an installed velora: `update [--check]` over the signed channel
// configured in update.json, and `repair`, `rollback` and `uninstall`, which the setup
// program kept in the installation folder performs. velora only checks and hands over;
// the setup program changes the installation after confirming with the user.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cli {

// What the commands take from the running process. Tests replace the hand-over.
struct MaintenanceHost {
    std::string executable;  // the running program's own file
    long long processId = 0;
    // Starts the setup program in this program's place (platform::handOver).
    std::function<void(const std::string& program, const std::vector<std::string>& args)> start;
};

// The running process itself.
MaintenanceHost runningHost();

// The four commands; `args` begins with the command word. The program must run from the
// `bin` folder of an installation ("use o compilador instalado pelo Setup"), whatever the
// arguments. Prints its results on standard output; throws support::Error on failure.
void distribution(const std::vector<std::string>& args, const MaintenanceHost& host);

// Copies the installation's setup program to "Velora-maintenance-*.exe" in the system
// temporary folder and hands over to the copy with --<action>, --dir <dir> and
// --parent <id>: the copy may delete the installed one during uninstall. A setup
// program that cannot be read fails with "instalador de manutenção ausente: <error>".
void launchMaintenance(const std::string& dir, const std::string& action, const MaintenanceHost& host);

}  // namespace cli
