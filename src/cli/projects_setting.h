// The default folder for new projects, kept in Velora/projects-path.txt inside the
// user's configuration folder.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Path of the setting file.
std::string projectsConfig();

// The default folder, or "" when none is set. Throws "diretório padrão inválido" when
// the file holds anything but an absolute path.
std::string projectsDir();

// Where `velora new NAME` creates the project: NAME itself unless it is a bare name
// and a default folder is set.
std::string projectDestination(const std::string& name);

// velora projects [--set CAMINHO|--clear]; `args` begins with "projects".
void projectsCommand(const std::vector<std::string>& args);

}  // namespace cli
