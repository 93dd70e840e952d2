// Files of an installation on Windows, with Go's error texts ("open path: reason").
#include <windows.h>

#include <random>

#include "platform/win32/system_error.h"
#include "platform/win32/wide.h"
#include "setup/fault_point.h"
#include "setup/host.h"
#include "support/error.h"
#include "support/files.h"
#include "support/path_rules.h"

namespace setup::host {
namespace {

bool isMissing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

class File {
public:
    explicit File(HANDLE handle) : handle_(handle) {}
    ~File() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    HANDLE get() const noexcept { return handle_; }
    // Closes now, returning the error code or 0.
    DWORD close() noexcept {
        const BOOL closed = ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed ? 0 : ::GetLastError();
    }

private:
    HANDLE handle_;
};

std::optional<std::string> read(const std::string& path, bool missingAllowed) {
    File file(::CreateFileW(platform::widen(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        if (missingAllowed && isMissing(code)) return std::nullopt;
        platform::throwWindowsPathError("open", path, code);
    }
    std::string content;
    char buffer[65536];
    DWORD got = 0;
    for (;;) {
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
            platform::throwWindowsPathError("read", path, ::GetLastError());
        }
        if (got == 0) break;
        content.append(buffer, got);
    }
    return content;
}

}  // namespace

std::string readFile(const std::string& path) { return *read(path, false); }

std::optional<std::string> readIfPresent(const std::string& path) { return read(path, true); }

void requireFile(const std::string& path) {
    if (::GetFileAttributesW(platform::widen(path).c_str()) == INVALID_FILE_ATTRIBUTES) {
        platform::throwWindowsPathError("GetFileAttributesEx", path, ::GetLastError());
    }
}

void makeDirs(const std::string& path) { support::makeDirs(path); }

void removeIfPresent(const std::string& path) {
    if (!::DeleteFileW(platform::widen(path).c_str())) {
        const DWORD code = ::GetLastError();
        if (!isMissing(code)) platform::throwWindowsPathError("remove", path, code);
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
    File file(handle);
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
        if (const DWORD code = file.close()) platform::throwWindowsPathError("close", temporary, code);
        faultPoint("before-rename");
        if (!::MoveFileExW(platform::widen(temporary).c_str(), platform::widen(path).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            throw support::Error("rename " + temporary + " " + path + ": " +
                                 platform::windowsErrorText(::GetLastError()));
        }
    } catch (...) {
        if (file.get() != INVALID_HANDLE_VALUE) file.close();
        ::DeleteFileW(platform::widen(temporary).c_str());
        throw;
    }
}

}  // namespace setup::host
