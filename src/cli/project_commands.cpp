// help, version, info, clean, tokens and ast.
#include <iostream>

#include "cli/command_help.h"
#include "cli/commands.h"
#include "cli/dispatch.h"
#include "cli/project_context.h"
#include "platform/interrupt.h"
#include "support/files.h"
#include "syntax/source.h"
#include "syntax/token.h"

namespace cli {

// The sink for streamed output. Before each piece it checks for Ctrl+C, so long output stops
// between pieces, and then writes the piece unformatted.
void writeOut(std::string_view piece) {
    platform::throwIfInterrupted();
    std::cout.write(piece.data(), static_cast<std::streamsize>(piece.size()));
}

void printHelp() { std::cout << generalHelp(); }

void printVersion() { std::cout << kVersionLine << "\n"; }

void info(const std::string& projectRoot) {
    std::cout << "Projeto: " << projectRoot << "\n"
              << "Alvo: " << target(projectRoot) << "\n"
              << "Entrada: main.vel\n";
}

// Removes the whole build folder under the project root. The message is printed only after
// removeAll returns.
void clean(const std::string& projectRoot) {
    support::removeAll(support::joinPath(projectRoot, "build"));
    std::cout << "Diretório build limpo.\n";
}

// tokens and ast stream their text through writeOut and add the final line break afterwards.
void tokens(const std::string& projectRoot) {
    compiler::Tokens(support::joinPath(projectRoot, "main.vel"), writeOut);
    std::cout << "\n";
}

void ast(const std::string& projectRoot) {
    compiler::AST(support::joinPath(projectRoot, "main.vel"), writeOut);
    std::cout << "\n";
}

}  // namespace cli
