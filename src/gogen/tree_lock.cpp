// The lock is the system's: it goes with the process, so a build killed while holding
// it never leaves the folder locked.
#include "gogen/tree_lock.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/wide.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/interrupt.h"
#endif

#include "support/files.h"

namespace compiler {

#ifdef _WIN32

TreeLock::TreeLock(const std::string& path) {
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself; a lock on it names no other file.
    HANDLE h = CreateFileW(platform::widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) support::throwPathError("open", path, support::lastErrorCode());
    OVERLAPPED whole{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        const int code = support::lastErrorCode();
        CloseHandle(h);
        support::throwPathError("lock", path, code);
    }
    handle_ = h;
}

TreeLock::~TreeLock() { CloseHandle(static_cast<HANDLE>(handle_)); }

#else

TreeLock::TreeLock(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) support::throwPathError("open", path, errno);
    // Polled rather than waited for: the system restarts a waiting flock after a
    // signal, and Ctrl+C must end a build that waits for another.
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        if (code == EWOULDBLOCK || code == EINTR) {
            try {
                platform::throwIfInterrupted();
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

TreeLock::~TreeLock() { ::close(fd_); }

#endif

}  // namespace compiler
