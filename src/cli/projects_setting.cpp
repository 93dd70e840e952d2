/*
 * Keeps the default folder for new projects as one line in a file under the user's configuration
 * folder. projectsDir reads and checks the setting, and projectDestination applies it to bare
 * names only. projectsCommand shows, clears or sets it.
 */
#include "cli/projects_setting.h"

#include <iostream>

#include "cli/command_help.h"
#include "platform/host.h"
#include "support/error.h"
#include "support/files.h"
#include "support/path_rules.h"
#include "support/text.h"

namespace cli {

std::string projectsConfig() {
    return support::joinPath(support::joinPath(platform::userConfigDir(), "Velora"), "projects-path.txt");
}

std::string projectsDir() {
    const std::string file = projectsConfig();
    if (support::isMissing(file, support::Links::Follow)) return "";
    const std::string content = support::readRegularFile(file);
    const std::string_view folder = support::trimSpace(content);
    if (!support::isAbsolutePath(folder)) throw support::Error("diretório padrão inválido");
    return std::string(folder);
}

std::string projectDestination(const std::string& name) {
    if (name.empty() || name == "." || name == "..") throw support::Error("nome inválido");
    if (support::isAbsolutePath(name) || support::parentDir(name) != "." || support::hasPrefix(name, "./") ||
        support::hasPrefix(name, ".\\")) {
        return name;
    }
    const std::string folder = projectsDir();
    // With no setting, the bare name is taken relative to the current folder.
    return folder.empty() ? name : support::joinPath(folder, name);
}

void projectsCommand(const std::vector<std::string>& args) {
    const std::string file = projectsConfig();
    if (args.size() == 1) {
        const std::string folder = projectsDir();
        std::cout << "Projetos: " << (folder.empty() ? "(diretório atual)" : folder) << "\n";
    } else if (args.size() == 2 && args[1] == "--clear") {
        // Once the file is gone, projectsDir finds it missing and returns "".
        support::removeFile(file);
    } else if (args.size() == 3 && args[1] == "--set") {
        // A relative argument is resolved against the current folder now, so the stored path is
        // absolute and passes projectsDir's check later.
        const std::string folder = support::cleanPath(
            support::isAbsolutePath(args[2]) ? args[2] : support::joinPath(support::currentDir(), args[2]));
        // The chosen folder is created before the setting is written, so a folder that cannot be
        // made leaves the old setting in place.
        support::makeDirs(folder);
        support::makeDirs(support::parentDir(file));
        support::writeFile(file, folder + "\n", 0600);
        support::setFileMode(file, 0600);  // also when the file existed with other bits
        std::cout << "Projetos: " << folder << "\n";
    } else {
        throw support::Error(usage("projects"));
    }
}

}  // namespace cli
