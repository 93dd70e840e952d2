/*
 * Installs the carried program into <dir>. It writes a backup of any existing program, the new
 * program, a copy of the setup program and the marker. Then it checks the new program's version
 * answer and records the user settings. Each file is remembered in a FileRestore just before it is
 * written, so an exception from installFiles puts the files back before it is rethrown. The log
 * line, broadcast and final dialog follow only a complete run.
 */
#include "setup/install.h"

#include "setup/embedded_program.h"
#include "setup/fault_point.h"
#include "setup/file_restore.h"
#include "setup/host.h"
#include "setup/install_log.h"
#include "setup/layout.h"
#include "setup/release_titles.h"
#include "setup/stale_files.h"
#include "support/error.h"
#include "support/text.h"
#include "support/version.h"

namespace setup {
namespace {

// The new program must answer `version` with exactly this release's line.
void validate(const std::string& program) {
    // Trimming drops surrounding whitespace such as the trailing line feed; any other difference
    // from kVersionLine fails, with both the error and the output in the message.
    const host::VersionAnswer answer = host::askVersion(program);
    const std::string output(support::trimSpace(answer.output));
    if (!answer.succeeded || output != support::kVersionLine) {
        throw support::Error("validação do compilador falhou: " + answer.error + " " + output);
    }
}

void installFiles(const std::string& dir, FileRestore& restore) {
    const std::string program = programPath(dir);
    const std::optional<std::string> old = host::readIfPresent(program);
    if (old) {
        // The backup file is remembered before being overwritten, so a failed install also brings
        // back the previous backup or removes the new one.
        restore.remember(backupPath(dir), true);
        host::atomicWrite(backupPath(dir), *old, true);
        faultPoint("backup");
    }
    restore.remember(program, true);
    try {
        host::atomicWrite(program, std::string(embeddedProgram()), true);
    } catch (const support::Error& error) {
        // A running velora keeps its file locked on Windows.
        support::rethrowWithPrefix("feche processos Velora: ", error);
    }
    faultPoint("program");
    validate(program);
    faultPoint("validated");

    const std::string self = host::runningProgram();
    // When the setup already runs from <dir>'s own copy, copying it onto itself is skipped.
    if (!host::samePath(self, setupPath(dir))) {
        restore.remember(setupPath(dir), true);
        host::atomicWrite(setupPath(dir), host::readFile(self), true);
        faultPoint("setup-copy");
    }
    restore.remember(markerPath(dir), false);
    host::atomicWrite(markerPath(dir), kMarkerText);
    faultPoint("marker");
    host::writeUserSettings(dir, host::SettingsAction::Install);
}

}  // namespace

void install(const std::string& dir) {
    host::makeDirs(binDir(dir));
    removeStaleTemporaries(dir);
    FileRestore restore;
    try {
        installFiles(dir, restore);
    } catch (const std::exception&) {
        // Files are put back first, then the original exception reaches runSetup unchanged.
        restore.restore();
        throw;
    }
    logInstall("PATH do usuario gravado e conferido: " + binDir(dir));
    host::broadcast();
    host::message(installedTitle(),
                  "Instalado em:\n" + programPath(dir) +
                      "\n\nFeche e reabra os terminais. Execute velora doctor.\nGo 1.23+ necessário. Este pacote alpha "
                      "não possui assinatura Authenticode.",
                  host::kInformation);
}

}  // namespace setup
