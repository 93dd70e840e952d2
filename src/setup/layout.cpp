/*
 * Derives every file of an installation from the folder alone, so install and maintenance agree on
 * the same paths. On Linux, folder "/opt/v" gives program "/opt/v/bin/velora" and backup
 * "/opt/v/bin/velora.previous".
 */
#include "setup/layout.h"

#include "platform/host.h"
#include "support/files.h"

namespace setup {

std::string binDir(const std::string& dir) { return support::joinPath(dir, "bin"); }

std::string programPath(const std::string& dir) {
    return support::joinPath(binDir(dir), platform::executableName("velora"));
}

std::string backupPath(const std::string& dir) { return programPath(dir) + ".previous"; }

std::string setupPath(const std::string& dir) {
    return support::joinPath(dir, platform::executableName("VeloraSetup"));
}

std::string markerPath(const std::string& dir) { return support::joinPath(dir, support::kInstallMarkerName); }

std::string updateConfigPath(const std::string& dir) { return support::joinPath(dir, "update.json"); }

}  // namespace setup
