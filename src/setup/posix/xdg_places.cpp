/*
 * Resolves the Linux install folder, log file and record file. The first two use the XDG variable
 * when it holds an absolute path and otherwise fall back under $HOME. The record file sits under
 * platform::userConfigDir.
 */
#include "setup/posix/xdg_places.h"

#include "platform/host.h"
#include "support/error.h"
#include "support/files.h"

namespace setup::posix {
namespace {

// $<variable> when it holds an absolute path, else ~/<fallback>.
std::string xdgDir(const char* variable, const char* fallback) {
    const std::string dir = platform::getEnv(variable);
    // An empty or relative value is ignored, as the XDG base-directory rules require.
    if (!dir.empty() && dir[0] == '/') return dir;
    const std::string home = platform::getEnv("HOME");
    // This only throws when the variable is unusable and HOME is also unset or empty.
    if (home.empty()) throw support::Error(std::string("neither $") + variable + " nor $HOME are defined");
    return support::joinPath(home, fallback);
}

}  // namespace

std::string defaultInstallDir() { return support::joinPath(xdgDir("XDG_DATA_HOME", ".local/share"), "Velora"); }

std::string installLogFile() {
    return support::joinPath(xdgDir("XDG_STATE_HOME", ".local/state"), "VeloraInstaller/install.log");
}

std::string installRecordFile() { return support::joinPath(platform::userConfigDir(), "Velora/installation.json"); }

}  // namespace setup::posix
