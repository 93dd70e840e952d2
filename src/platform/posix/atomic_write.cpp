// Atomic replacement on POSIX hosts: an unnamed O_TMPFILE where Linux offers it, else a
// fresh name from mkostemp, then fsync and rename.
#include "support/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/random_name.h"
#include "support/error.h"
#include "support/files.h"

namespace support {
namespace {

// The temporary file of one replacement: removed unless it was renamed into place.
// An unnamed file (O_TMPFILE) has an empty path until it is linked into its folder.
class PendingFile {
public:
    explicit PendingFile(int fd) : fd_(fd) {}
    ~PendingFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty() && !committed_) ::unlink(path_.c_str());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& path() const noexcept { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }
    int fd() const noexcept { return fd_; }
    int close() noexcept {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }
    void commit() noexcept { committed_ = true; }

private:
    int fd_;
    std::string path_;
    bool committed_ = false;
};

// Makes the rename itself durable. The new content is already in place when this
// runs, and some file systems cannot sync a folder, so a failure is not reported.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Mode, content and a flush to the disk; errors name the file as `name`.
void fill(int fd, std::string_view data, unsigned mode, const std::string& name) {
    if (::fchmod(fd, static_cast<mode_t>(mode & 07777)) != 0) throwPathError("chmod", name, errno);
    while (!data.empty()) {
        const ssize_t put = ::write(fd, data.data(), data.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            throwPathError("write", name, errno);
        }
        data.remove_prefix(static_cast<std::size_t>(put));
    }
    int synced;
    do {
        synced = ::fsync(fd);
    } while (synced != 0 && errno == EINTR);
    if (synced != 0) throwPathError("sync", name, errno);
}

#if defined(O_TMPFILE)
// An unnamed file in `folder`, or -1 with errno set. A file system without support
// answers EOPNOTSUPP; a kernel older than the flag sees a folder opened for writing.
int openUnnamed(const std::string& folder) {
    int fd;
    do {
        fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool unnamedUnsupported(int code) { return code == EOPNOTSUPP || code == EISDIR || code == EINVAL; }

// Links the unnamed file under a fresh name "<prefix><random><suffix>"; false when the
// system offers no way to link it (no /proc and no right to link by descriptor).
bool giveName(PendingFile& file, const std::string& prefix, const std::string& suffix) {
    const std::string self = "/proc/self/fd/" + std::to_string(file.fd());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix + platform::randomName() + suffix;
        int linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT) linked = ::linkat(file.fd(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
        if (linked == 0) {
            file.setPath(std::move(name));
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// Writes the content into an unnamed file and links it under a fresh temporary name;
// false (with `file` empty) when the system offers no unnamed files here.
bool writeUnnamed(std::optional<PendingFile>& file, const std::string& folder, const std::string& prefix,
                  std::string_view data, const AtomicWriteOptions& options) {
    const std::string pattern = prefix + "*" + options.temporarySuffix;
    const int fd = openUnnamed(folder);
    if (fd < 0) {
        if (unnamedUnsupported(errno)) return false;
        throwPathError("open", pattern, errno);
    }
    file.emplace(fd);
    fill(fd, data, options.mode, pattern);
    if (options.written) options.written();
    if (giveName(*file, prefix, options.temporarySuffix)) return true;
    file.reset();
    return false;
}
#endif

}  // namespace

void replaceFileAtomically(const std::string& path, std::string_view data, const AtomicWriteOptions& options) {
    const std::string folder = parentDir(path);
    const std::string prefix =
        joinPath(folder, options.temporaryPrefix.empty() ? "." + baseName(path) + ".tmp-" : options.temporaryPrefix);
    std::optional<PendingFile> pending;
#if defined(O_TMPFILE)
    writeUnnamed(pending, folder, prefix, data, options);
#endif
    if (!pending) {
        const std::string& suffix = options.temporarySuffix;
        std::string name = prefix + "XXXXXX" + suffix;
        const int fd = ::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
        if (fd < 0) throwPathError("open", prefix + "*" + suffix, errno);
        pending.emplace(fd);
        pending->setPath(name);
        fill(fd, data, options.mode, name);
        if (options.written) options.written();
    }
    if (pending->close() != 0) throwPathError("close", pending->path(), errno);

    if (options.beforeRename) options.beforeRename();
    if (::rename(pending->path().c_str(), path.c_str()) != 0) {
        const int code = errno;
        throw Error("rename " + pending->path() + " " + path + ": " + errnoText(code));
    }
    pending->commit();
    syncFolder(folder);
}

}  // namespace support
