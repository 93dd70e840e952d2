// Status queries on POSIX hosts: stat follows a link, lstat reports the link itself.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "support/files.h"

namespace support {
namespace {

// Links::Follow picks stat, which reports the target of a link; otherwise lstat reports the link
// itself.
int statOf(const std::string& path, Links links, struct stat& info) {
    return links == Links::Follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
}

}  // namespace

// Throws on any failure, naming the call used. Symlink can only come back when links are not
// followed, since stat sees through them; FIFOs, devices and sockets are Other.
WalkEntry::Kind fileKind(const std::string& path, Links links) {
    struct stat info {};
    if (statOf(path, links, info) != 0) throwPathError(links == Links::Follow ? "stat" : "lstat", path, errno);
    if (S_ISDIR(info.st_mode)) return WalkEntry::Kind::Directory;
    if (S_ISLNK(info.st_mode)) return WalkEntry::Kind::Symlink;
    if (S_ISREG(info.st_mode)) return WalkEntry::Kind::File;
    return WalkEntry::Kind::Other;
}

bool isMissing(const std::string& path, Links links) noexcept {
    struct stat info {};
    // With Follow, a link that points at nothing also counts as missing; a failure for another
    // reason, such as EACCES, gives false.
    return statOf(path, links, info) != 0 && errno == ENOENT;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string realPath(const std::string& path) {
    // realpath with a null buffer allocates its result, which is released here with free; any
    // failure, such as a missing path, gives an empty string.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

}  // namespace support
