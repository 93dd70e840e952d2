// The lock is the system's: it goes with the process, so a build killed while holding
// it never leaves the folder locked.
#include "platform/folder_lock.h"

#include <windows.h>

#include "platform/win32/wide.h"
#include "support/files.h"

namespace platform {

FolderLock::FolderLock(const std::string& path) {
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself; a lock on it names no other file.
    HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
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

FolderLock::~FolderLock() { CloseHandle(static_cast<HANDLE>(handle_)); }

}  // namespace platform
