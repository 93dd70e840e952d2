// Folder walks in name order that never follow symbolic links, as Go's filepath.WalkDir
// (a folder replaced by a link while the walk runs fails instead of being entered).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "support/files.h"

namespace support {
namespace {

using Kind = WalkEntry::Kind;

Kind kindOfMode(mode_t mode) {
    if (S_ISDIR(mode)) return Kind::Directory;
    if (S_ISLNK(mode)) return Kind::Symlink;
    if (S_ISREG(mode)) return Kind::File;
    return Kind::Other;
}

// The entries of one folder sorted by name (byte order), with their kinds; errors
// read as Go's os.ReadDir reports them.
std::vector<DirEntry> readSortedDir(const std::string& path, bool followLink) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throwPathError("open", path, errno);
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        const int code = errno;
        ::close(fd);
        throwPathError("open", path, code);
    }
    std::vector<DirEntry> children;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            const int code = errno;
            if (code != 0) {
                ::closedir(dir);
                throwPathError("readdirent", path, code);
            }
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        Kind kind = Kind::Other;
        switch (entry->d_type) {
            case DT_DIR: kind = Kind::Directory; break;
            case DT_LNK: kind = Kind::Symlink; break;
            case DT_REG: kind = Kind::File; break;
            case DT_UNKNOWN: {
                struct stat info {};
                if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                    const int code = errno;
                    if (code == ENOENT) continue;  // removed since it was listed
                    ::closedir(dir);
                    throwPathError("lstat", path + "/" + std::string(name), code);
                }
                kind = kindOfMode(info.st_mode);
                break;
            }
            default: break;
        }
        children.push_back({std::string(name), kind});
    }
    ::closedir(dir);
    std::sort(children.begin(), children.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return children;
}

void walkInto(const std::string& dir, std::vector<WalkEntry>& out) {
    for (DirEntry& child : readSortedDir(dir, /*followLink=*/false)) {
        std::string path = dir.empty() ? cleanPath(child.name) : cleanPath(dir + "/" + child.name);
        out.push_back({path, child.kind});
        if (child.kind == Kind::Directory) walkInto(path, out);
    }
}

}  // namespace

std::vector<DirEntry> listDir(const std::string& dir) {
    return readSortedDir(dir, /*followLink=*/true);
}

std::vector<WalkEntry> walkSorted(const std::string& dir) {
    struct stat info {};
    if (::lstat(dir.c_str(), &info) != 0) throwPathError("lstat", dir, errno);
    std::vector<WalkEntry> entries;
    // A link to a folder, like a file, is a leaf: there is nothing below it.
    if (S_ISDIR(info.st_mode)) walkInto(dir, entries);
    return entries;
}

}  // namespace support
