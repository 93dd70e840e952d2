// What the setup program needs from the system it runs on. Windows has message boxes,
// the shell's folder dialog, the registry and PowerShell; Linux has the terminal, a
// record file and the shell profiles (posix/ and win32/, one chosen by the build).
#pragma once

#include <optional>
#include <string>

namespace setup::host {

// Buttons and icons of a dialog, as Windows numbers them.
inline constexpr unsigned kOkCancelInformation = 65;
inline constexpr unsigned kYesNoQuestion = 36;
inline constexpr unsigned kError = 16;
inline constexpr unsigned kInformation = 64;
inline constexpr int kOk = 1;
inline constexpr int kYes = 6;

// Shows a dialog and returns the button pressed (kOk, kYes or another one).
int message(const std::string& title, const std::string& text, unsigned style);

// Lets the user choose the installation folder: empty when the user cancelled.
// Throws support::Error when the dialog cannot be shown.
std::string selectDir();

// The installer log, where every step is appended. Throws when it has no place.
std::string logFile();
// The local time in RFC 3339 form with its zone offset.
std::string localTimestamp();
// Appends `text` to the file at `path`, creating its folder; failures are ignored.
void appendToLog(const std::string& path, const std::string& text);

// `path` made absolute against the current folder and cleaned. Throws on failure.
std::string absolutePath(const std::string& path);
// Whether two paths name the same file by the host's rule (case ignored on Windows).
bool samePath(const std::string& a, const std::string& b);
// The running setup program's own file, and the id of this process.
std::string runningProgram();
long long processId();

// Files. Errors read "op path: reason".
std::string readFile(const std::string& path);
// The content of `path`, or nothing when it does not exist.
std::optional<std::string> readIfPresent(const std::string& path);
// Fails ("stat path: reason") unless `path` exists.
void requireFile(const std::string& path);
void makeDirs(const std::string& path);
// Removes a file; a missing one is no error.
void removeIfPresent(const std::string& path);
// Replaces the file at `path` by `data`: written to "velora-install-*.tmp" beside it
// (on Linux a file without a name until the content is complete), then renamed over
// it. The temporary file never outlives the call unless the process is ended within
// it. `executable` makes it a program (mode 0755 on Linux).
void atomicWrite(const std::string& path, const std::string& data, bool executable = false);

// The installed program answering `version`, run without a window and with its
// output captured.
struct VersionAnswer {
    bool succeeded = false;
    std::string error;   // why it failed to start or did not succeed; empty on success
    std::string output;  // standard output and error together
};
VersionAnswer askVersion(const std::string& program);

// The user's PATH and the record of the installation (the registry keys on Windows):
// Install puts <dir>/bin first and writes the record, Uninstall takes the folder out
// and deletes the record.
enum class SettingsAction { Install, Uninstall };
void writeUserSettings(const std::string& dir, SettingsAction action);
// Sets the recorded version of the installation (the uninstall entry's DisplayVersion).
void setRecordedVersion(const std::string& version);
// Announces changed environment settings to running programs.
void broadcast();

// Waits for process `pid` to end, at most 15 seconds; nothing for 0 or less. Fails
// with "Feche o compilador antes de continuar" when it is still running.
void waitParent(long long pid);

// Uninstall of the setup program that is running now from `setupFile`.
void removeRunningSetup(const std::string& setupFile);

}  // namespace setup::host
