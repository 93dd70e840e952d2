// Dialogs on the terminal: the title and the text on standard output; a question reads
// one line from standard input.
#include <iostream>
#include <string>

#include "platform/host.h"
#include "setup/host.h"
#include "setup/posix/install_record.h"
#include "setup/posix/xdg_places.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"

namespace setup::host {
namespace {

// One line of standard input without its line end; nothing at the end of the input.
std::optional<std::string> readAnswer() {
    std::cout.flush();
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    return std::string(support::trimSpace(line));
}

bool isYes(std::string answer) {
    for (char& c : answer) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return answer == "s" || answer == "sim" || answer == "y" || answer == "yes";
}

// The recorded installation folder, else the default one. Unlike the shell's folder
// browser, which can only select what exists, a typed folder is created by the install,
// so a missing one is offered itself rather than its (shared) parent.
std::string startFolder() {
    std::string folder;
    try {
        if (const std::optional<std::string> record = readIfPresent(posix::installRecordFile())) {
            folder = posix::recordedInstallLocation(*record).value_or("");
        }
    } catch (const support::Error&) {
        // No record to read: the default folder.
    }
    if (folder.empty()) folder = posix::defaultInstallDir();
    return folder;
}

}  // namespace

int message(const std::string& title, const std::string& text, unsigned style) {
    std::cout << title << "\n" << text << "\n";
    const unsigned buttons = style & 0xF;
    if (buttons != 1 && buttons != 4) {  // only an OK button
        std::cout.flush();
        return kOk;
    }
    std::cout << "(s/n) ";
    const std::optional<std::string> answer = readAnswer();
    const bool yes = answer && isYes(*answer);
    if (buttons == 1) return yes ? kOk : 2;  // OK or Cancel
    return yes ? kYes : 7;                   // Yes or No
}

std::string selectDir() {
    const std::string start = startFolder();
    std::cout << "Escolha ou crie uma pasta exclusiva para Velora. Qualquer disco pode ser usado.\n"
              << "[" << start << "] ";
    const std::optional<std::string> answer = readAnswer();
    if (!answer) return "";
    return answer->empty() ? start : *answer;
}

}  // namespace setup::host
