// lsp: the language server on standard input and output, for editors.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Serves until the editor ends the session; returns the exit status (0 after shutdown
// and exit, 1 otherwise). "--stdio", which editors' clients add, is the only option.
int lspCommand(const std::vector<std::string>& args);

}  // namespace cli
