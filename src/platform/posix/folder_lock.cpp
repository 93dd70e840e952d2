// The lock is the system's: it goes with the process, so a build killed while holding
// it never leaves the folder locked.
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/interrupt.h"
#include "support/files.h"

namespace platform {

FolderLock::FolderLock(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) support::throwPathError("open", path, errno);
    // Polled rather than waited for: the system restarts a waiting flock after a
    // signal, and Ctrl+C must end a build that waits for another.
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        if (code == EWOULDBLOCK || code == EINTR) {
            try {
                throwIfInterrupted();
            } catch (...) {
                ::close(fd_);
                throw;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        ::close(fd_);
        support::throwPathError("flock", path, code);
    }
}

FolderLock::~FolderLock() { ::close(fd_); }

}  // namespace platform
