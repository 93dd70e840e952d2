// The replacing write, the existence check and the removal of an installation's files, with Go's
// error texts ("open path: reason").
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "setup/fault_point.h"
#include "setup/host.h"
#include "support/error.h"
#include "support/files.h"

namespace setup::host {
namespace {

void writeAll(int fd, const std::string& path, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) support::throwPathError("write", path, errno);
        done += static_cast<std::size_t>(wrote);
    }
}

// A new file "velora-install-<digits>.tmp" in `folder`, created exclusively.
int createTemporary(const std::string& folder, std::string& path) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0;; ++attempt) {
        path = support::joinPath(folder, "velora-install-" + std::to_string(random() % 10000000000ULL) + ".tmp");
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST || attempt == 10000) {
            if (fd < 0) support::throwPathError("open", path, errno);
            return fd;
        }
    }
}

}  // namespace

void requireFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) support::throwPathError("stat", path, errno);
}

void removeIfPresent(const std::string& path) { support::removeFile(path); }

void atomicWrite(const std::string& path, const std::string& data, bool executable) {
    std::string temporary;
    int fd = createTemporary(support::parentDir(path), temporary);
    try {
        // The mode exactly, whatever the umask: programs 0755; other files keep the mode
        // they had (a private ~/.bashrc stays private), new ones get 0644.
        struct stat old {};
        const mode_t mode = executable ? 0755 : ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
        if (::fchmod(fd, mode) != 0) support::throwPathError("chmod", temporary, errno);
        writeAll(fd, temporary, data);
        // On the disk before the rename, so a crash leaves the old or the new content.
        if (::fsync(fd) != 0) support::throwPathError("sync", temporary, errno);
        const int closing = fd;
        fd = -1;
        if (::close(closing) != 0) support::throwPathError("close", temporary, errno);
        faultPoint("before-rename");
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            throw support::Error("rename " + temporary + " " + path + ": " + support::errnoText(errno));
        }
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
}

}  // namespace setup::host
