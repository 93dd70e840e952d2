// The running program, paths and the log on Linux.
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>

#include "platform/host.h"
#include "setup/host.h"
#include "setup/posix/xdg_places.h"
#include "setup/rfc3339.h"
#include "support/error.h"
#include "support/files.h"

namespace setup::host {

std::string logFile() { return posix::installLogFile(); }

std::string localTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    // tm_gmtoff holds the offset east of UTC in seconds, which is the unit formatRfc3339 expects.
    return formatRfc3339(local, local.tm_gmtoff);
}

void appendToLog(const std::string& path, const std::string& text) {
    try {
        // When the log folder cannot be created, the entry is dropped without an error. A stream
        // that fails to open also writes nothing.
        support::makeDirs(support::parentDir(path));
    } catch (const support::Error&) {
        return;
    }
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << text;
}

std::string absolutePath(const std::string& path) {
    // A relative path is joined to the current folder, and both forms are cleaned.
    if (!path.empty() && path[0] == '/') return support::cleanPath(path);
    return support::cleanPath(support::joinPath(support::currentDir(), path));
}

// The paths are compared byte for byte, with neither side cleaned.
bool samePath(const std::string& a, const std::string& b) { return a == b; }

std::string runningProgram() { return platform::executablePath(); }

long long processId() { return static_cast<long long>(::getpid()); }

}  // namespace setup::host
