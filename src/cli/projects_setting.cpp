#include "cli/projects_setting.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "cli/command_help.h"
#include "platform/host.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"

namespace cli {
namespace {

bool isAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

bool fileMissing(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
}

}  // namespace

std::string projectsConfig() {
    return support::joinPath(support::joinPath(platform::userConfigDir(), "Velora"), "projects-path.txt");
}

std::string projectsDir() {
    const std::string file = projectsConfig();
    if (fileMissing(file)) return "";
    const std::string content = support::readRegularFile(file);
    const std::string_view folder = support::trimSpace(content);
    if (!isAbsolute(folder)) throw support::Error("diretório padrão inválido");
    return std::string(folder);
}

std::string projectDestination(const std::string& name) {
    if (name.empty() || name == "." || name == "..") throw support::Error("nome inválido");
    if (isAbsolute(name) || support::parentDir(name) != "." || support::hasPrefix(name, "./") ||
        support::hasPrefix(name, ".\\")) {
        return name;
    }
    const std::string folder = projectsDir();
    return folder.empty() ? name : support::joinPath(folder, name);
}

void projectsCommand(const std::vector<std::string>& args) {
    const std::string file = projectsConfig();
    if (args.size() == 1) {
        const std::string folder = projectsDir();
        std::cout << "Projetos: " << (folder.empty() ? "(diretório atual)" : folder) << "\n";
    } else if (args.size() == 2 && args[1] == "--clear") {
        if (::unlink(file.c_str()) != 0 && errno != ENOENT) support::throwPathError("remove", file, errno);
    } else if (args.size() == 3 && args[1] == "--set") {
        const std::string folder = support::cleanPath(
            isAbsolute(args[2]) ? args[2] : support::joinPath(support::currentDir(), args[2]));
        support::makeDirs(folder);
        support::makeDirs(support::parentDir(file));
        support::writeFile(file, folder + "\n", 0600);
        ::chmod(file.c_str(), 0600);  // also when the file existed with other bits
        std::cout << "Projetos: " << folder << "\n";
    } else {
        throw support::Error(usage("projects"));
    }
}

}  // namespace cli
