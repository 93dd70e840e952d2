// Recursive removal relative to open folder descriptors, so that a symbolic link is
// removed itself and never followed, whatever changes under it meanwhile. Failures
// read as Go's os.RemoveAll reports them ("unlinkat /p/x: permission denied").
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "support/error.h"
#include "support/files.h"

namespace support {
namespace {

bool endsWithDot(std::string_view path) {
    if (path == ".") return true;
    return path.size() >= 2 && path.back() == '.' && path[path.size() - 2] == '/';
}

// Go's split of a path into its parent folder ("." when there is none) and last name.
std::pair<std::string, std::string> splitParent(std::string_view path) {
    std::string dirname = ".";
    while (path.size() > 1 && path[0] == '/' && path[1] == '/') path.remove_prefix(1);
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    std::string basename(path);
    if (path.size() >= 2) {
        const std::size_t slash = path.rfind('/', path.size() - 2);
        if (slash != std::string_view::npos) {
            dirname = slash == 0 ? std::string("/") : std::string(path.substr(0, slash));
            basename = std::string(path.substr(slash + 1));
        }
    }
    return {dirname, basename};
}

std::vector<std::string> entryNames(int dirFd, const std::string& shown) {
    const int readFd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (readFd < 0) throwPathError("readdirnames", shown, errno);
    DIR* dir = ::fdopendir(readFd);
    if (dir == nullptr) {
        const int code = errno;
        ::close(readFd);
        throwPathError("readdirnames", shown, code);
    }
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            const int code = errno;
            ::closedir(dir);
            if (code != 0 && code != ENOENT) throwPathError("readdirnames", shown, code);
            return names;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
}

// Removes `base` inside the folder `parentFd`; `shown` is its path for messages.
void removeFrom(int parentFd, const std::string& base, const std::string& shown) {
    if (::unlinkat(parentFd, base.c_str(), 0) == 0 || errno == ENOENT) return;
    const int unlinkError = errno;
    // EISDIR: a folder whose content goes first. EPERM/EACCES: perhaps a folder too.
    if (unlinkError != EISDIR && unlinkError != EPERM && unlinkError != EACCES) {
        throwPathError("unlinkat", shown, unlinkError);
    }
    std::optional<Error> firstError;
    int fd;
    do {
        fd = ::openat(parentFd, base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int code = errno;
        if (code == ENOENT) return;
        if (code == ENOTDIR) throwPathError("unlinkat", shown, unlinkError);
        try {
            throwPathError("openfdat", shown, code == ELOOP ? unlinkError : code);
        } catch (const Error& e) {
            firstError = e;
        }
    } else {
        try {
            for (const std::string& name : entryNames(fd, shown)) {
                try {
                    removeFrom(fd, name, shown + "/" + name);
                } catch (const Error& e) {
                    if (!firstError) firstError = e;
                }
            }
        } catch (...) {
            ::close(fd);
            throw;
        }
        ::close(fd);
    }
    if (::unlinkat(parentFd, base.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) return;
    const int rmdirError = errno;
    if (firstError) throw *firstError;
    throwPathError("unlinkat", shown, rmdirError);
}

}  // namespace

void removeAll(const std::string& path) {
    if (path.empty()) return;
    if (endsWithDot(path)) throwPathError("RemoveAll", path, EINVAL);
    // The simple case: a file, a link or an empty folder.
    if (::unlink(path.c_str()) == 0) return;
    int code = errno;
    if (::rmdir(path.c_str()) == 0) return;
    if (errno != ENOTDIR) code = errno;
    if (code == ENOENT) return;

    const auto [parentDir, base] = splitParent(path);
    int parentFd;
    do {
        parentFd = ::open(parentDir.c_str(), O_RDONLY | O_CLOEXEC);
    } while (parentFd < 0 && errno == EINTR);
    if (parentFd < 0) {
        if (errno == ENOENT) return;
        throwPathError("open", parentDir, errno);
    }
    try {
        removeFrom(parentFd, base, parentDir + "/" + base);
    } catch (...) {
        ::close(parentFd);
        throw;
    }
    ::close(parentFd);
}

}  // namespace support
