/*
 * Runs the setup program once. It parses the options and finds the folder: from -dir, or, for an
 * install without it, through a welcome box and the folder chooser. It checks the folder, asks for
 * confirmation, waits for the calling process and runs install or maintenance. Every refusal or
 * cancel returns before anything changes. A failure from the wait or the action is logged, shown
 * in an error box and gives status 1.
 */
#include "setup/entry.h"

#include <iostream>

#include "setup/host.h"
#include "setup/install.h"
#include "setup/install_log.h"
#include "setup/maintenance.h"
#include "setup/options.h"
#include "setup/release_titles.h"
#include "support/error.h"
#include "support/files.h"

namespace setup {
namespace {

constexpr const char* kErrorTitle = "Velora — erro";

int showFailure(const std::string& text) {
    logInstall(text);
    host::message(kErrorTitle, text, host::kError);
    return 1;
}

int refuseFolder(const char* text = "Escolha uma pasta exclusiva, não a raiz do disco.") {
    host::message("Velora", text, host::kError);
    return 1;
}

// A line feed would split the PATH line of the shell profiles, which later actions then
// no longer find; Windows allows no control character in a name at all.
bool hasControlCharacter(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    }
    return false;
}

}  // namespace

int runSetup(const std::string& program, const std::vector<std::string>& args) {
    logInstall(startedText());
    // No options means help or a bad option: the text goes to standard error with the status
    // parseCommandLine chose (0 or 2).
    const ParsedCommandLine parsed = parseCommandLine(program, args);
    if (!parsed.options) {
        std::cerr << parsed.message;
        return parsed.exitStatus;
    }
    const Options& options = *parsed.options;
    const Action action = actionOf(options);
    std::string dir = options.dir;

    if (dir.empty() && action == Action::Install) {
        const std::string welcome =
            "Bem-vindo! Escolha a pasta de instalação na próxima janela. Seus projetos serão preservados.";
        // Any answer but OK, closing the box included, ends quietly with status 0.
        if (host::message(setupTitle(), welcome, host::kOkCancelInformation) != host::kOk) return 0;
        try {
            dir = host::selectDir();
        } catch (const support::Error& error) {
            return showFailure(std::string(error.text()));
        }
        // An empty choice is the user cancelling the chooser, not an error.
        if (dir.empty()) return 0;
    }

    // Only a maintenance action given without -dir reaches here with an empty folder.
    if (dir.empty()) return refuseFolder();
    try {
        dir = host::absolutePath(dir);
    } catch (const support::Error&) {
        return refuseFolder();
    }
    // A folder that is its own parent is a root such as "C:\" or "/".
    if (support::parentDir(dir) == dir) return refuseFolder();
    if (hasControlCharacter(dir)) {
        return refuseFolder("Escolha uma pasta sem quebras de linha nem outros caracteres de controle no nome.");
    }

    const std::string word = actionWord(action);
    const std::string question = "Confirmar " + word + " em:\n" + dir + "\n\nSeus projetos não serão alterados.";
    if (host::message(confirmationTitle(), question, host::kYesNoQuestion) != host::kYes) return 0;

    logInstall(word + " " + dir);
    try {
        // The wait runs inside the try so that its failure is reported like any other; for a
        // parent id of 0 or less it returns at once.
        host::waitParent(options.parent);
        if (action == Action::Install) {
            install(dir);
        } else {
            // Here word is "repair", "rollback" or "uninstall", the strings maintenance compares
            // against.
            maintenance(dir, word);
        }
    } catch (const std::exception& error) {
        return showFailure(error.what());
    }
    logInstall("Completed successfully");
    return 0;
}

}  // namespace setup
