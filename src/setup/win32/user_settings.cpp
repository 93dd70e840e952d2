// The user's PATH and the registry keys of the installation, through PowerShell. The
// script only reads and writes the registry; which PATH entries go is decided here, by
// the same rule the Linux host uses (path_removal.h).
#include <windows.h>

#include "platform/host.h"
#include "platform/win32/wide.h"
#include "setup/host.h"
#include "setup/layout.h"
#include "setup/path_removal.h"
#include "setup/win32/powershell.h"
#include "support/error.h"
#include "support/path_rules.h"
#include "support/version.h"

namespace setup::host {
namespace {

// Prints the kind of Path (ExpandString when absent), the recorded InstallLocation and
// Path itself unexpanded, one per line, with a closing "|" so that no blank is lost.
constexpr const char* kReadScript =
    "[Console]::OutputEncoding = [Text.Encoding]::UTF8; "
    "$k = [Microsoft.Win32.Registry]::CurrentUser.CreateSubKey('Environment'); "
    "$kind = 'ExpandString'; "
    "if ($k.GetValueNames() -contains 'Path') { $kind = $k.GetValueKind('Path').ToString() }; "
    "$p = [string]$k.GetValue('Path', '', [Microsoft.Win32.RegistryValueOptions]::DoNotExpandEnvironmentNames); "
    "$loc = ''; $v = [Microsoft.Win32.Registry]::CurrentUser.OpenSubKey('Software\\Velora'); "
    "if ($v) { $loc = [string]$v.GetValue('InstallLocation', '') }; "
    "[Console]::Out.Write($kind + \"`n\" + $loc + \"`n\" + $p + '|')";

// Writes VR_PATH with the kind VR_KIND; for install checks it and writes both keys,
// else deletes them.
constexpr const char* kWriteScript =
    "$bin = Join-Path $env:VR_BASE 'bin'; "
    "$k = [Microsoft.Win32.Registry]::CurrentUser.CreateSubKey('Environment'); "
    "$k.SetValue('Path', $env:VR_PATH, [Microsoft.Win32.RegistryValueKind]$env:VR_KIND); "
    "$uninstall = 'Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velora'; "
    "if ($env:VR_ACTION -eq 'install') { "
    "$back = [string]$k.GetValue('Path', '', [Microsoft.Win32.RegistryValueOptions]::DoNotExpandEnvironmentNames); "
    "if (-not (($back -split ';') | Where-Object { $_ -ieq $bin })) { throw 'PATH nao persistiu no registro' }; "
    "$v = [Microsoft.Win32.Registry]::CurrentUser.CreateSubKey('Software\\Velora'); "
    "$v.SetValue('InstallLocation', $env:VR_BASE); "
    "$u = [Microsoft.Win32.Registry]::CurrentUser.CreateSubKey($uninstall); "
    "$u.SetValue('DisplayName', 'Velora'); $u.SetValue('DisplayVersion', $env:VR_VERSION); "
    "$u.SetValue('Publisher', 'Velora Project'); $u.SetValue('InstallLocation', $env:VR_BASE); "
    "$u.SetValue('DisplayIcon', (Join-Path $bin 'velora.exe')); "
    "$u.SetValue('UninstallString', '\"' + (Join-Path $env:VR_BASE 'VeloraSetup.exe') + '\" --uninstall --dir \"' + "
    "$env:VR_BASE + '\"'); "
    "$u.SetValue('NoModify', 1, [Microsoft.Win32.RegistryValueKind]::DWord); "
    "$u.SetValue('NoRepair', 1, [Microsoft.Win32.RegistryValueKind]::DWord) "
    "} else { "
    "[Microsoft.Win32.Registry]::CurrentUser.DeleteSubKeyTree('Software\\Velora', $false); "
    "[Microsoft.Win32.Registry]::CurrentUser.DeleteSubKeyTree($uninstall, $false) }";

// Looks up a variable of this process for rewritePathValue. The first call with no buffer returns
// the size with its terminator, and 0 is taken as unset; the second returns the length without it,
// which trims the string.
std::optional<std::string> environmentValue(std::string_view name) {
    const std::wstring wide = platform::widen(name);
    const DWORD size = ::GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(wide.c_str(), value.data(), size);
    value.resize(length);
    return platform::narrow(value);
}

}  // namespace

void writeUserSettings(const std::string& dir, SettingsAction action) {
    // The answer holds three fields: kind, recorded location and raw Path. Example: ExpandString,
    // newline, D:\Velora, newline, %USERPROFILE%\go;D:\Velora\bin| gives kind ExpandString,
    // recorded D:\Velora and path %USERPROFILE%\go;D:\Velora\bin.
    const std::string state = win32::powershell(kReadScript, {});
    const std::size_t firstEnd = state.find('\n');
    const std::size_t secondEnd = state.find('\n', firstEnd + 1);
    // The npos tests come first, so back() never runs on an empty answer; the closing bar shows
    // that trimming the output took nothing off the end of Path.
    if (firstEnd == std::string::npos || secondEnd == std::string::npos || state.back() != '|') {
        throw support::Error("PATH ilegível: " + state);
    }
    const std::string kind = state.substr(0, firstEnd);
    const std::string recorded = state.substr(firstEnd + 1, secondEnd - firstEnd - 1);
    // The length stops one character before the end, dropping the closing bar.
    const std::string path = state.substr(secondEnd + 1, state.size() - secondEnd - 2);

    const std::string bin = binDir(dir);
    // Bin folders to take out of Path: the target's own, a fixed one on drive C, the default under
    // %LOCALAPPDATA% and that of the recorded location, so an earlier installation elsewhere
    // leaves no entry behind.
    std::vector<std::string> removal = {bin, "C:\\Velora\\bin",
                                        support::windowsJoinPath(platform::getEnv("LOCALAPPDATA"), "Velora\\bin")};
    if (!recorded.empty()) removal.push_back(binDir(recorded));
    const bool installing = action == SettingsAction::Install;
    // Installing passes the new bin folder as the entry to add; uninstalling passes an empty one.
    const std::string updated =
        rewritePathValue(path, removal, installing ? bin : "", PathHost::Windows, environmentValue);
    // Every value reaches the script through VR_ environment variables, so paths are never quoted
    // into the script text; VR_KIND writes Path back with the kind it was read with.
    win32::powershell(kWriteScript, {"VR_BASE=" + dir, std::string("VR_ACTION=") + (installing ? "install" : "uninstall"),
                                     "VR_PATH=" + updated, "VR_KIND=" + kind,
                                     std::string("VR_VERSION=") + support::kVersion});
}

// Opens the uninstall key writable and changes only DisplayVersion; when the key is absent nothing
// is written and no error results.
void setRecordedVersion(const std::string& version) {
    win32::powershell(
        "$u = [Microsoft.Win32.Registry]::CurrentUser.OpenSubKey("
        "'Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velora', $true); "
        "if ($u) { $u.SetValue('DisplayVersion', $env:VR_VERSION) }",
        {"VR_VERSION=" + version});
}

void broadcast() {
    // Tells open windows that the Environment settings changed; SMTO_ABORTIFHUNG and the 2000 ms
    // limit keep a hung window from stalling setup, and the result is not checked.
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"),
                          SMTO_ABORTIFHUNG, 2000, &ignored);
}

// A running program cannot delete its own file on Windows: PowerShell waits for this
// process to end and deletes it then.
void removeRunningSetup(const std::string& setupFile) {
    // Started without waiting, since the script itself waits for this process; its errors are
    // silenced because no one is left to read them.
    win32::startPowershell("Wait-Process -Id " + std::to_string(processId()) +
                               " -ErrorAction SilentlyContinue; Remove-Item -LiteralPath $env:VR_SETUP -Force "
                               "-ErrorAction SilentlyContinue",
                           {"VR_SETUP=" + setupFile});
}

}  // namespace setup::host
