// doctor: a report on the installation and the environment it runs in.
#include <iostream>

#include "cli/commands.h"
#include "cli/distribution.h"
#include "cli/run_program.h"
#include "platform/host.h"
#include "platform/process.h"
#include "platform/user_path.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"
#include "support/unicode.h"

namespace cli {

// Prints whether the session's PATH lists the folder holding `executable`, what PATH resolves
// velora to and the user's persistent PATH setting. When the folder is not listed, it then says
// how to put the compiler on PATH.
void diagnoseWindowsPath(const std::string& executable) {
    const std::string dir = support::parentDir(executable);
    bool listed = false;
    // Double quotes around an entry, as in "C:\Velora", are stripped before the entry is cleaned
    // and compared. The comparison ignores letter case.
    for (std::string_view entry : platform::splitPathList(platform::getEnv("PATH"))) {
        while (!entry.empty() && entry.front() == '"') entry.remove_prefix(1);
        while (!entry.empty() && entry.back() == '"') entry.remove_suffix(1);
        if (support::equalFold(support::cleanPath(entry), dir)) {
            listed = true;
            break;
        }
    }
    std::cout << "PATH da sessao contem compilador: " << (listed ? "true" : "false") << "\n";

    if (auto found = platform::lookPath(platform::executableName("velora"))) {
        std::cout << "Resolucao pelo PATH: " << *found << "\n";
    } else {
        std::cout << "PATH nao resolve velora.exe\n";
    }

    // When the persistent setting cannot be read, the failure is printed and the diagnosis goes
    // on.
    try {
        const std::string setting = platform::readUserPathSetting();
        std::cout << "PATH persistente do usuario: " << support::trimSpace(setting) << "\n";
    } catch (const support::Error& e) {
        std::cout << "Nao foi possivel ler PATH do usuario: " << e.text() << "\n";
    }

    // Only the setup program's own installations can be repaired; anything else is put
    // on PATH by hand.
    if (listed || executable.empty()) return;
    if (managedInstallationOf(executable)) {
        std::cout << "Execute velora repair pelo caminho completo e reabra o terminal.\n";
    } else {
        std::cout << "Adicione " << dir << " ao PATH e reabra o terminal.\n";
    }
}

// Prints the executable, the platform and the PATH diagnosis, then runs `go version` with the
// console's streams. A missing or failing go becomes an error that names Go and keeps the original
// text. "Ambiente disponível." is printed only after go ran successfully.
void doctor() {
    const std::string executable = platform::executablePath();
    std::cout << "Velora: " << executable << "\n";
    std::cout << "Plataforma: " << platform::hostOS() << " " << platform::hostArch() << "\n";
    // An empty executable path still gets the PATH report; only the advice at the end is skipped.
    diagnoseWindowsPath(executable);
    try {
        run("go", {"version"});
    } catch (const support::Error& e) {
        throw support::Error("Go não encontrado ou indisponível: " + std::string(e.text()));
    }
    std::cout << "Ambiente disponível.\n";
}

}  // namespace cli
