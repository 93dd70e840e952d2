// Single-step changes of files and folders on POSIX hosts.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "support/error.h"
#include "support/files.h"

namespace support {

int lastErrorCode() noexcept { return errno; }

void makeDir(const std::string& path, unsigned mode) {
    // The mask keeps only the permission, setuid, setgid and sticky bits; for example, 0100755
    // becomes 0755.
    if (::mkdir(path.c_str(), static_cast<mode_t>(mode & 07777)) != 0) throwPathError("mkdir", path, errno);
}

void removeFile(const std::string& path) {
    // A file that is already gone counts as removed, so removing it twice is no error.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) throwPathError("remove", path, errno);
}

void renameFile(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        // errno is saved before the message is built, since the string concatenation can allocate
        // and change it.
        const int code = errno;
        throw Error("rename " + from + " " + to + ": " + errnoText(code));
    }
}

// Failure is reported as false rather than thrown; the mode is masked to 07777 as in makeDir.
bool setFileMode(const std::string& path, unsigned mode) noexcept {
    return ::chmod(path.c_str(), static_cast<mode_t>(mode & 07777)) == 0;
}

}  // namespace support
