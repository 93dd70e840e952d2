// The replacing write, the existence check and the removal of an installation's files
// on Windows, with Go's error texts ("open path: reason").
#include <windows.h>

#include <random>

#include "platform/win32/file_info.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide.h"
#include "setup/fault_point.h"
#include "setup/host.h"
#include "support/error.h"
#include "support/files.h"
#include "support/path_rules.h"

namespace setup::host {

void requireFile(const std::string& path) {
    if (::GetFileAttributesW(platform::widen(path).c_str()) == INVALID_FILE_ATTRIBUTES) {
        platform::throwWindowsPathError("GetFileAttributesEx", path, ::GetLastError());
    }
}

void removeIfPresent(const std::string& path) {
    if (!::DeleteFileW(platform::widen(path).c_str())) {
        const DWORD code = ::GetLastError();
        if (!platform::isNotFound(code)) platform::throwWindowsPathError("remove", path, code);
    }
}

void atomicWrite(const std::string& path, const std::string& data, bool) {
    const std::string folder = support::windowsParentDir(path);
    std::random_device seed;
    std::mt19937_64 random(seed());
    std::string temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary =
            support::windowsJoinPath(folder, "velora-install-" + std::to_string(random() % 10000000000ULL) + ".tmp");
        handle = ::CreateFileW(platform::widen(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD code = ::GetLastError();
        if (handle == INVALID_HANDLE_VALUE && (code != ERROR_FILE_EXISTS || attempt == 10000)) {
            platform::throwWindowsPathError("open", temporary, code);
        }
    }
    platform::Handle file(handle);
    try {
        std::size_t done = 0;
        while (done < data.size()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
            DWORD wrote = 0;
            if (!::WriteFile(file.get(), data.data() + done, chunk, &wrote, nullptr)) {
                platform::throwWindowsPathError("write", temporary, ::GetLastError());
            }
            done += wrote;
        }
        // On the disk before the rename, so a crash leaves the old or the new content.
        if (!::FlushFileBuffers(file.get())) platform::throwWindowsPathError("sync", temporary, ::GetLastError());
        if (!file.close()) platform::throwWindowsPathError("close", temporary, ::GetLastError());
        faultPoint("before-rename");
        if (!::MoveFileExW(platform::widen(temporary).c_str(), platform::widen(path).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            throw support::Error("rename " + temporary + " " + path + ": " +
                                 platform::windowsErrorText(::GetLastError()));
        }
    } catch (...) {
        file.close();
        ::DeleteFileW(platform::widen(temporary).c_str());
        throw;
    }
}

}  // namespace setup::host
