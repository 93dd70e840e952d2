// The running program, paths and the log on Windows.
#include <windows.h>

#include <ctime>

#include "platform/host.h"
#include "platform/win32/wide.h"
#include "setup/host.h"
#include "setup/rfc3339.h"
#include "support/error.h"
#include "support/files.h"
#include "support/path_rules.h"
#include "support/unicode.h"

namespace setup::host {

std::string logFile() {
    const std::string local = platform::getEnv("LOCALAPPDATA");
    if (local.empty()) throw support::Error("%LOCALAPPDATA% is not defined");
    return support::windowsJoinPath(local, "VeloraInstaller\\install.log");
}

std::string localTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_s(&local, &now);
    // The local fields read as if they were UTC, less the real instant: the offset.
    std::tm copy = local;
    // _mkgmtime may normalize the struct it is given, hence the copy. Example: at UTC-3 with now
    // at 12:00 UTC, local reads 09:00; taken as UTC that is 3 hours early, so the offset is -10800
    // seconds.
    const long offset = static_cast<long>(::_mkgmtime(&copy) - now);
    return formatRfc3339(local, offset);
}

// Best effort: a folder that cannot be made or a file that cannot be opened drops the text without
// an error, and a short write is not retried.
void appendToLog(const std::string& path, const std::string& text) {
    try {
        support::makeDirs(support::windowsParentDir(path));
    } catch (const support::Error&) {
        return;
    }
    // FILE_APPEND_DATA puts every write at the current end of the file, and OPEN_ALWAYS creates
    // the log on first use.
    const HANDLE file = ::CreateFileW(platform::widen(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD wrote = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
    ::CloseHandle(file);
}

std::string absolutePath(const std::string& path) {
    const std::wstring wide = platform::widen(path);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        // When the buffer is too small the call returns the size needed, terminator included, so
        // the loop resizes to it and tries again; a result below the buffer size is the path's
        // length.
        const DWORD length = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) throw support::Error("GetFullPathName " + path + ": failed");
        if (length < full.size()) {
            full.resize(length);
            return support::windowsCleanPath(platform::narrow(full));
        }
        full.resize(length);
    }
}

bool samePath(const std::string& a, const std::string& b) { return support::equalFold(a, b); }

std::string runningProgram() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        // A result equal to the buffer size means the name was cut, so the buffer doubles; zero
        // means failure and gives an empty string.
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return "";
        if (length < buffer.size()) {
            buffer.resize(length);
            return platform::narrow(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

long long processId() { return static_cast<long long>(::GetCurrentProcessId()); }

}  // namespace setup::host
