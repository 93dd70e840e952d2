// The shell's folder browser, opened at the recorded or the default installation folder.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>

#include "platform/host.h"
#include "platform/win32/wide.h"
#include "setup/host.h"
#include "setup/win32/powershell.h"
#include "support/error.h"
#include "support/path_rules.h"

namespace setup::host {
namespace {

constexpr UINT kFlags = 0x51;  // file-system folders only, an edit box, the new dialog style
constexpr UINT kSetSelection = 0x467;  // BFFM_SETSELECTIONW
constexpr UINT kKeepPlace = 0x13;      // SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE

// When the dialog is ready: select the start folder, come to the front and stay on top.
int CALLBACK browseCallback(HWND window, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED) {
        ::SendMessageW(window, kSetSelection, TRUE, data);
        ::SetForegroundWindow(window);
        ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
    }
    return 0;
}

std::string startFolder() {
    std::string folder = support::windowsJoinPath(platform::getEnv("LOCALAPPDATA"), "Velora");
    try {
        const std::string recorded = win32::powershell(
            "[Console]::OutputEncoding = [Text.Encoding]::UTF8; "
            "(Get-ItemProperty -Path 'HKCU:\\Software\\Velora' -Name InstallLocation -ErrorAction "
            "SilentlyContinue).InstallLocation",
            {});
        if (!recorded.empty()) folder = recorded;
    } catch (const support::Error&) {
        // No answer: the default folder.
    }
    // The browser can only select a folder that exists.
    if (::GetFileAttributesW(platform::widen(folder).c_str()) == INVALID_FILE_ATTRIBUTES) {
        folder = support::windowsParentDir(folder);
    }
    return folder;
}

class ComApartment {
public:
    ComApartment() {
        const HRESULT result = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (FAILED(result)) {
            char text[64];
            std::snprintf(text, sizeof text, "COM initialization: 0x%lx", static_cast<unsigned long>(result));
            throw support::Error(text);
        }
    }
    ~ComApartment() { ::CoUninitialize(); }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
};

}  // namespace

std::string selectDir() {
    // The whole program runs on this one thread, which is where the apartment lives.
    const ComApartment apartment;
    const std::wstring start = platform::widen(startFolder());
    const std::wstring title =
        platform::widen("Escolha ou crie uma pasta exclusiva para Velora. Qualquer disco pode ser usado.");
    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW info{};
    info.hwndOwner = nullptr;
    info.pidlRoot = nullptr;
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = kFlags;
    info.lpfn = browseCallback;
    info.lParam = reinterpret_cast<LPARAM>(start.c_str());
    PIDLIST_ABSOLUTE item = ::SHBrowseForFolderW(&info);
    if (item == nullptr) return "";
    std::wstring path(32768, L'\0');
    const BOOL converted = ::SHGetPathFromIDListEx(item, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT);
    ::CoTaskMemFree(item);
    if (!converted) throw support::Error("Pasta selecionada não é um caminho de sistema de arquivos");
    path.resize(std::wcslen(path.c_str()));
    return platform::narrow(path);
}

}  // namespace setup::host
