// Pieces shared by the Win32 file functions: handles, status of an open file, kinds.
#pragma once

#include <windows.h>

#include <string>

#include "support/files.h"

namespace platform {

// Closes a handle on every way out.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) noexcept : handle_(handle) {}
    ~Handle() {
        if (valid()) ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const noexcept { return handle_; }
    bool valid() const noexcept { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    // Closes now; false when the system reports a failure (a late write error). A
    // second close does nothing (INVALID_HANDLE_VALUE also names the process itself).
    bool close() noexcept {
        if (!valid()) return true;
        const BOOL closed = ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed != 0;
    }

private:
    HANDLE handle_;
};

// Every sharing mode: reading a file must not stop others from writing, renaming or
// deleting it, as on POSIX hosts.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens `path` to read its status (folders too): the link itself with Links::Keep.
HANDLE openForStatus(const std::string& path, support::Links links) noexcept;

// Whether `code` means that nothing is under the name, as Go's os.IsNotExist on Windows.
bool isNotFound(unsigned long code) noexcept;

// The kind of an entry from its attributes and reparse tag, as Go sees it: name
// surrogates (symbolic links, junctions) are links and never followed; other reparse
// points (cloud or deduplicated files) are the file or folder they hold.
support::WalkEntry::Kind kindOf(DWORD attributes, DWORD reparseTag) noexcept;

// The kind of the file open as `handle`; false with GetLastError() set on failure.
bool kindOfHandle(HANDLE handle, support::WalkEntry::Kind& kind) noexcept;

// The state of the file open as `handle`: volume serial number and file index stand
// for device and inode; the mode has POSIX type bits and 0444/0666 (0555/0777 for a
// folder) after the read-only attribute, as Go reports it.
bool stampOfHandle(HANDLE handle, support::FileStamp& stamp) noexcept;

}  // namespace platform
