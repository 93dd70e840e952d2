#include "support/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "support/error.h"
#include "support/files.h"

namespace support {
namespace {

// The temporary file of one replacement: removed unless it was renamed into place.
class PendingFile {
public:
    PendingFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~PendingFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(path_.c_str());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& path() const noexcept { return path_; }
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

}  // namespace

void replaceFileAtomically(const std::string& path, std::string_view data, unsigned mode) {
    const std::string folder = parentDir(path);
    // A hidden name with a non-source extension, so that a file left by a power cut
    // is neither formatted nor linted as a source.
    std::string name = joinPath(folder, "." + baseName(path) + ".tmp-XXXXXX");
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) throwPathError("open", joinPath(folder, "." + baseName(path) + ".tmp-*"), errno);
    PendingFile pending(fd, name);

    if (::fchmod(pending.fd(), static_cast<mode_t>(mode & 07777)) != 0) {
        throwPathError("chmod", pending.path(), errno);
    }
    while (!data.empty()) {
        const ssize_t put = ::write(pending.fd(), data.data(), data.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            throwPathError("write", pending.path(), errno);
        }
        data.remove_prefix(static_cast<std::size_t>(put));
    }
    int synced;
    do {
        synced = ::fsync(pending.fd());
    } while (synced != 0 && errno == EINTR);
    if (synced != 0) throwPathError("sync", pending.path(), errno);
    if (pending.close() != 0) throwPathError("close", pending.path(), errno);

    if (::rename(pending.path().c_str(), path.c_str()) != 0) {
        const int code = errno;
        throw Error("rename " + pending.path() + " " + path + ": " + errnoText(code));
    }
    pending.commit();
    syncFolder(folder);
}

}  // namespace support
