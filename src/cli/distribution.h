// Self-maintenance of an installed velora: `update [--check]` over the signed channel
// configured in update.json, and `repair`, `rollback` and `uninstall`, which the setup
// program kept in the installation folder performs. velora only checks and hands over;
// the setup program changes the installation after confirming with the user.
#pragma once

#include <functional>
#include <optional>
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

// The installation folder <dir> when `executable` is <dir>/bin/<name> and <dir> holds
// the marker that the setup program writes (support/install_marker.h); nothing for a
// program put anywhere else, by a build or `cmake --install` into a prefix with its
// own bin folder.
std::optional<std::string> managedInstallationOf(const std::string& executable);

// What a program outside a managed installation is told by the four commands.
inline constexpr const char* kNotManagedMessage =
    "use o compilador instalado pelo Setup: este velora não foi instalado pelo VeloraSetup (não há .velora-install "
    "na pasta acima de bin); atualize, repare ou remova esta cópia pelo meio com que foi instalada, por exemplo "
    "compilando de novo e rodando cmake --install";

// The four commands; `args` begins with the command word. The program must run from a
// managed installation (kNotManagedMessage), whatever the arguments. Prints its results
// on standard output; throws support::Error on failure.
void distribution(const std::vector<std::string>& args, const MaintenanceHost& host);

// Copies the installation's setup program to "Velora-maintenance-*.exe" in the system
// temporary folder and hands over to the copy with --<action>, --dir <dir> and
// --parent <id>: the copy may delete the installed one during uninstall. A setup
// program that cannot be read fails with "instalador de manutenção ausente: <error>".
void launchMaintenance(const std::string& dir, const std::string& action, const MaintenanceHost& host);

}  // namespace cli
