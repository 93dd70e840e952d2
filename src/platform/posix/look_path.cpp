// Finding programs through PATH, as Go's exec.LookPath on Unix.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host.h"
#include "platform/posix/look_path.h"
#include "platform/process.h"
#include "support/files.h"

namespace platform {

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0) return true;
    // Some sandboxes refuse the check itself; then the permission bits decide.
    if (errno == ENOSYS || errno == EPERM) return (info.st_mode & 0111) != 0;
    return false;
}

std::optional<std::string> searchPath(const std::string& name) {
    for (const std::string& entry : splitPathList(getEnv("PATH"))) {
        // An empty entry means the current folder, as in the shell.
        const std::string_view dir = entry.empty() ? std::string_view(".") : std::string_view(entry);
        std::string candidate = support::cleanPath(support::joinPath(dir, name));
        if (isExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> lookPath(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        if (isExecutableFile(name)) return name;
        return std::nullopt;
    }
    std::optional<std::string> found = searchPath(name);
    if (!found || (*found)[0] != '/') return std::nullopt;
    return found;
}

}  // namespace platform
