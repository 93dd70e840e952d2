// Temporary folders in the system temporary folder (GetTempPathW: %TMP%, %TEMP%, the
// user's profile or the Windows folder) that disappear with their content.
#include <windows.h>

#include "platform/random_name.h"
#include "platform/win32/file_info.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide.h"
#include "support/error.h"
#include "support/files.h"
#include "support/live_temp_dirs.h"

namespace support {
namespace {

std::string systemTempDir() {
    wchar_t buffer[MAX_PATH + 1];
    DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) throw Error("mkdirtemp: " + platform::windowsErrorText(::GetLastError()));
    // Without the final backslash, unless it is all that follows the volume ("C:\").
    if (length > 3 && buffer[length - 1] == L'\\') --length;
    return platform::narrow(std::wstring_view(buffer, length));
}

}  // namespace

TempDir::TempDir(std::string_view prefix) {
    const std::string pattern = joinPath(systemTempDir(), prefix);
    for (int attempt = 0;; ++attempt) {
        std::string name = pattern + platform::randomName();
        if (::CreateDirectoryW(platform::widen(name).c_str(), nullptr)) {
            path_ = std::move(name);
            try {
                registerTempDir(path_);
            } catch (...) {
                removeAll(path_);
                throw;
            }
            return;
        }
        const DWORD code = ::GetLastError();
        if (code != ERROR_ALREADY_EXISTS || attempt == 10000) {
            platform::throwWindowsPathError("mkdirtemp", pattern + "*", code);
        }
    }
}

TempDir::~TempDir() {
    unregisterTempDir(path_);
    try {
        removeAll(path_);
    } catch (...) {
        // A destructor must not throw; what could not be removed stays behind.
    }
}

}  // namespace support
