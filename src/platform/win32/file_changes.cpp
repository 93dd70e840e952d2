// Single-step changes of files and folders on Windows.
#include <windows.h>

#include "platform/win32/file_info.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide.h"
#include "support/error.h"
#include "support/files.h"

namespace support {

// Makes one folder only, so its parent must already exist, and a name that is already taken fails
// with the system's code.
void makeDir(const std::string& path, unsigned /*mode: Windows folders have no permission bits*/) {
    if (!::CreateDirectoryW(platform::widen(path).c_str(), nullptr)) {
        platform::throwWindowsPathError("mkdir", path, ::GetLastError());
    }
}

// As Go's os.Remove there: a file, else an empty folder; a read-only file loses the
// attribute that refuses its deletion.
void removeFile(const std::string& path) {
    const std::wstring name = platform::widen(path);
    if (::DeleteFileW(name.c_str())) return;
    DWORD code = ::GetLastError();
    // A name that is already gone counts as removed, so removing a missing file is no error.
    if (platform::isNotFound(code)) return;
    // DeleteFileW refuses folders, so an empty folder is tried next under the same name.
    if (::RemoveDirectoryW(name.c_str())) return;
    const DWORD folderCode = ::GetLastError();
    // When both calls fail with the same code, that code is reported as it is; otherwise the
    // attributes decide which of the two failures names the real problem.
    if (folderCode != code) {
        const DWORD attributes = ::GetFileAttributesW(name.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            code = ::GetLastError();
            if (platform::isNotFound(code)) return;
        } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            // For a folder, the folder's error, such as that it is not empty, is the one to
            // report.
            code = folderCode;
        } else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                   ::SetFileAttributesW(name.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY})) {
            if (::DeleteFileW(name.c_str())) return;
            code = ::GetLastError();
        }
    }
    platform::throwWindowsPathError("remove", path, code);
}

void renameFile(const std::string& from, const std::string& to) {
    if (!::MoveFileExW(platform::widen(from).c_str(), platform::widen(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = ::GetLastError();
        // The message names both paths, as "rename from to: text".
        throw Error("rename " + from + " " + to + ": " + platform::windowsErrorText(code));
    }
}

bool setFileMode(const std::string& path, unsigned mode) noexcept {
    try {
        const std::wstring name = platform::widen(path);
        const DWORD attributes = ::GetFileAttributesW(name.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return false;
        // Only the owner's write bit counts: 0644 clears the read-only attribute and 0444 sets it,
        // while every other attribute is kept.
        const DWORD readOnly = (mode & 0200u) == 0 ? DWORD{FILE_ATTRIBUTE_READONLY} : 0;
        const DWORD wanted = (attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) | readOnly;
        // No call is made when the attribute already matches; any exception becomes false, keeping
        // the noexcept promise.
        return wanted == attributes || ::SetFileAttributesW(name.c_str(), wanted) != 0;
    } catch (...) {
        return false;
    }
}

}  // namespace support
