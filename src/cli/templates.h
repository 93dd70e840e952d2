// The project templates of `velora new`: basic, backend, api, frontend, fullstack.
#pragma once

#include <string>

namespace cli {

// Creates the folder `destination` (its parent must exist) and writes the template's
// folders and files. Throws "nome inválido", "modelo ainda não implementado: %s" or
// the file-system error; what was created before an error stays.
void newProject(const std::string& destination, const std::string& templateName);
void newAPI(const std::string& destination);
void newFullstack(const std::string& destination);

}  // namespace cli
