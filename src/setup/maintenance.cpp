/*
 * Runs repair, rollback or uninstall on a folder, only when its marker file holds exactly
 * kMarkerText and after stale temporaries are cleared. Repair rewrites the user settings for an
 * existing program. Rollback swaps the program and its backup, undoing the swap when the restored
 * program does not answer "Velora ...". Uninstall clears the settings, removes the installation's
 * files, then the setup copy, and broadcasts the change.
 */
#include "setup/maintenance.h"

#include "setup/host.h"
#include "setup/install_log.h"
#include "setup/layout.h"
#include "setup/stale_files.h"
#include "support/error.h"
#include "support/text.h"

namespace setup {
namespace {

void requireMarker(const std::string& dir) {
    std::optional<std::string> marker;
    try {
        // An unreadable marker is treated like a missing one: both give the same refusal.
        marker = host::readIfPresent(markerPath(dir));
    } catch (const support::Error&) {
    }
    if (!marker || *marker != kMarkerText) throw support::Error("instalação gerenciada não encontrada");
}

void repair(const std::string& dir) {
    // Repair fails on a missing program before it touches the PATH.
    host::requireFile(programPath(dir));
    host::writeUserSettings(dir, host::SettingsAction::Install);
    host::broadcast();
    logInstall("PATH reparado: " + binDir(dir));
    host::message("Velora", "PATH reparado. Feche todos os terminais e abra novamente.", host::kInformation);
}

// Swaps the program and its backup, so that a second rollback undoes the first.
void rollback(const std::string& dir) {
    const std::string program = programPath(dir);
    std::string backup;
    try {
        backup = host::readFile(backupPath(dir));
    } catch (const support::Error& error) {
        support::rethrowWithPrefix("backup indisponível: ", error);
    }
    // The current program is read before being overwritten, so it can be put back on failure and
    // become the new backup.
    const std::string current = host::readFile(program);
    host::atomicWrite(program, backup, true);
    const host::VersionAnswer answer = host::askVersion(program);
    // Only the "Velora " prefix is checked, so any earlier version is accepted, unlike install's
    // exact line.
    if (!answer.succeeded || !support::hasPrefix(answer.output, "Velora ")) {
        try {
            host::atomicWrite(program, current, true);
        } catch (const support::Error&) {
        }
        throw support::Error("backup inválido");
    }
    try {
        host::atomicWrite(backupPath(dir), current, true);
    } catch (const support::Error&) {
        // The backup still holds the restored program: without putting the current one
        // back, its bytes would be in no file at all.
        try {
            host::atomicWrite(program, current, true);
        } catch (const support::Error&) {
        }
        throw;
    }
    // substr(7) skips the seven characters of "Velora "; output "Velora x.y\n" records "x.y".
    const std::string version(support::trimSpace(answer.output.substr(7)));
    try {
        host::setRecordedVersion(version);
    } catch (const support::Error&) {
        // Only the uninstall entry's display is behind; the program is restored.
    }
    host::message("Velora", "Versão restaurada: " + answer.output, host::kInformation);
}

void uninstall(const std::string& dir) {
    // The PATH entry and record go first; the files are removed afterwards, and a missing one is
    // no error.
    host::writeUserSettings(dir, host::SettingsAction::Uninstall);
    for (const std::string& file : {programPath(dir), backupPath(dir), markerPath(dir), updateConfigPath(dir)}) {
        host::removeIfPresent(file);
    }
    const std::string setupFile = setupPath(dir);
    // A setup running from the folder's own copy is handed to removeRunningSetup; another copy is
    // removed best effort, with its errors ignored.
    if (host::samePath(host::runningProgram(), setupFile)) {
        host::removeRunningSetup(setupFile);
    } else {
        try {
            host::removeIfPresent(setupFile);
        } catch (const support::Error&) {
        }
    }
    host::broadcast();
    host::message("Velora", "Compilador removido. Seus projetos não foram alterados.", host::kInformation);
}

}  // namespace

void maintenance(const std::string& dir, const std::string& action) {
    requireMarker(dir);
    removeStaleTemporaries(dir);
    // Any action other than these two names uninstalls.
    if (action == "repair") {
        repair(dir);
    } else if (action == "rollback") {
        rollback(dir);
    } else {
        uninstall(dir);
    }
}

}  // namespace setup
