// The PATH line in the shell profiles and the record file: what the PowerShell script
// does with the registry on Windows.
#include <cstdlib>

#include "platform/host.h"
#include "setup/file_restore.h"
#include "setup/host.h"
#include "setup/layout.h"
#include "setup/path_removal.h"
#include "setup/posix/install_record.h"
#include "setup/posix/profile_lines.h"
#include "setup/posix/xdg_places.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"

namespace setup::host {
namespace {

std::optional<std::string> environmentValue(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// A profile kept elsewhere and linked into the home folder (as dotfile managers do) is
// changed where it lives; replacing the link would cut it off.
std::string followLink(const std::string& file) {
    char* target = ::realpath(file.c_str(), nullptr);
    if (target == nullptr) return file;
    std::string resolved = target;
    std::free(target);
    return resolved;
}

std::vector<std::string> profileFiles() {
    const std::string home = platform::getEnv("HOME");
    if (home.empty()) throw support::Error("$HOME is not defined");
    return {followLink(support::joinPath(home, ".profile")), followLink(support::joinPath(home, ".bashrc"))};
}

// The folders whose PATH lines go: this installation's, the default one's and the
// recorded one's.
std::vector<std::string> removalSet(const std::string& dir, const std::string& recordFile) {
    std::vector<std::string> folders = {binDir(dir), binDir(posix::defaultInstallDir())};
    if (const std::optional<std::string> record = readIfPresent(recordFile)) {
        if (const std::optional<std::string> location = posix::recordedInstallLocation(*record)) {
            if (!location->empty()) folders.push_back(binDir(*location));
        }
    }
    return folders;
}

bool holdsLine(const std::string& text, const std::string& line) {
    for (std::string_view each : support::split(text, '\n')) {
        if (each == line) return true;
    }
    return false;
}

void writeSettings(const std::string& dir, SettingsAction action, FileRestore& restore) {
    const std::string recordFile = posix::installRecordFile();
    const std::vector<std::string> folders = removalSet(dir, recordFile);
    const std::string line = action == SettingsAction::Install ? posix::pathLine(binDir(dir)) : "";
    for (const std::string& profile : profileFiles()) {
        const std::string old = readIfPresent(profile).value_or("");
        const std::string updated = posix::rewriteProfile(old, folders, line, environmentValue);
        if (updated == old) continue;
        restore.remember(profile, false);
        atomicWrite(profile, updated);
        if (action == SettingsAction::Install && !holdsLine(readFile(profile), line)) {
            throw support::Error("PATH nao persistiu no registro");
        }
    }
    restore.remember(recordFile, false);
    if (action == SettingsAction::Install) {
        makeDirs(support::parentDir(recordFile));
        atomicWrite(recordFile, posix::installRecordText(dir));
    } else {
        removeIfPresent(recordFile);
    }
}

}  // namespace

void writeUserSettings(const std::string& dir, SettingsAction action) {
    FileRestore restore;
    try {
        writeSettings(dir, action, restore);
    } catch (const std::exception&) {
        restore.restore();
        throw;
    }
}

void setRecordedVersion(const std::string& version) {
    const std::string recordFile = posix::installRecordFile();
    atomicWrite(recordFile, posix::withRecordedVersion(readFile(recordFile), version));
}

// Shells read their profiles when they start: there is nothing to announce.
void broadcast() {}

// A running program's file can be removed on Linux.
void removeRunningSetup(const std::string& setupFile) {
    try {
        removeIfPresent(setupFile);
    } catch (const support::Error&) {
    }
}

}  // namespace setup::host
