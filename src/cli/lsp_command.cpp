/*
 * Accepts no word or the single word --stdio, then hands the process to the language server and
 * returns its exit status.
 */
#include "cli/lsp_command.h"

#include "lsp/server.h"
#include "support/error.h"

namespace cli {

int lspCommand(const std::vector<std::string>& args) {
    if (args.size() > 2 || (args.size() == 2 && args[1] != "--stdio")) {
        throw support::Error("argumentos inesperados");
    }
    return lsp::serveStandardStreams();
}

}  // namespace cli
