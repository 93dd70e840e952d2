// Facts about a Windows host.
#include <windows.h>

#include "platform/host.h"
#include "platform/path_list.h"
#include "platform/win32/wide.h"
#include "support/error.h"

namespace platform {

std::string_view hostOS() noexcept { return "windows"; }

std::string_view hostArch() noexcept { return "amd64"; }

std::string executablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return narrow(buffer);
        }
        buffer.resize(buffer.size() * 2);  // cut off: try again with more room
    }
}

std::string getEnv(const char* name) {
    const std::wstring wideName = widen(name);
    std::wstring value(64, L'\0');
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        const DWORD length =
            ::GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) return {};  // unset, or set to nothing
        if (length < value.size()) {
            value.resize(length);
            return narrow(value);
        }
        value.resize(length);  // the room needed, final NUL included
    }
}

std::vector<std::string> splitPathList(std::string_view list) { return splitWindowsPathList(list); }

namespace {

// As Go's os.UserConfigDir and os.UserCacheDir there: the variable, or an error.
std::string folderFrom(const char* variable) {
    std::string dir = getEnv(variable);
    if (dir.empty()) throw support::Error(std::string("%") + variable + "% is not defined");
    return dir;
}

}  // namespace

std::string userConfigDir() { return folderFrom("AppData"); }

std::string userCacheDir() { return folderFrom("LocalAppData"); }

std::string executableName(std::string_view program) { return std::string(program) + ".exe"; }

}  // namespace platform
