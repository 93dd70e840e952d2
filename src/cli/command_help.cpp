/*
 * Keeps one table of help texts for the command words and derives from it the usage line, a
 * command's three-line help and the general help. commandHelp turns the aliases --version, --help
 * and -h into their words and searches the table in order. usage, helpText and generalHelp all
 * read the same entries, so each word's texts live in one place.
 */
#include "cli/command_help.h"

#include <algorithm>
#include <stdexcept>

#include "support/version.h"

namespace cli {
namespace {

// Every field views a string literal in the constexpr table, so the views stay valid for the whole
// program.
struct CommandHelp {
    std::string_view word;
    std::string_view usage;    // after "uso: "
    std::string_view summary;  // one sentence
    std::string_view example;  // after "exemplo: "
    std::string_view brief;    // its line in the general help; empty: no line of its own
};

// One entry per word the dispatcher knows, in the order of the general help: the
// project's commands, then the tools for editors and the compiler's internals, then
// the installation's own commands.
constexpr CommandHelp kCommands[] = {
    {"new", "velora new NOME [--basic|--backend|--api|--frontend|--fullstack]",
     "Cria o projeto NOME a partir de um modelo (--basic por padrão).", "velora new loja --api",
     "Cria um projeto a partir de um modelo"},
    {"run", "velora run [--ir [--optimize]]", "Compila o projeto e executa o programa na raiz do projeto.",
     "velora run", "Compila e executa o projeto"},
    {"build", "velora build [--ir [--optimize]]", "Compila o projeto para um executável na pasta build.",
     "velora build --ir", "Compila o projeto na pasta build"},
    {"check", "velora check [--ir [--optimize]]",
     "Verifica e compila cada pacote, sem ligar o executável nem gravar nada em build.", "velora check",
     "Verifica e compila, sem gravar nada em build"},
    {"test", "velora test", "Compila e executa cada tests/**/*_test.vel do projeto.", "velora test",
     "Executa os testes de tests/"},
    {"fmt", "velora fmt [--check]", "Formata os arquivos .vel do projeto; com --check só verifica.",
     "velora fmt --check", "Formata os arquivos .vel (--check só verifica)"},
    {"lint", "velora lint", "Mostra os avisos de estilo do projeto em JSON.", "velora lint",
     "Avisos de estilo em JSON"},
    {"info", "velora info", "Mostra a raiz do projeto, o alvo e a entrada.", "velora info",
     "Raiz do projeto, alvo e entrada"},
    {"clean", "velora clean", "Remove a pasta build do projeto.", "velora clean", "Remove a pasta build"},
    {"projects", "velora projects [--set CAMINHO|--clear]",
     "Mostra, define ou limpa a pasta padrão dos projetos novos.", "velora projects --set ~/projetos",
     "Pasta padrão dos projetos novos"},
    {"diagnose", "velora diagnose [--ir]", "Mostra o primeiro erro do projeto em JSON (ou []), para editores.",
     "velora diagnose --ir", "Primeiro erro do projeto em JSON, para editores"},
    {"lsp", "velora lsp [--stdio]",
     "Servidor de linguagem (LSP) na entrada e saída padrão, para editores.", "velora lsp",
     "Servidor de linguagem, para editores"},
    {"ir", "velora ir [--cfg|--optimized]",
     "Mostra a IR linear de main.vel em JSON; --cfg mostra o módulo IR2 do projeto e --optimized o mesmo "
     "módulo otimizado.",
     "velora ir --cfg", "Representação intermediária em JSON"},
    {"backend", "velora backend llvm|native|wasm [--release]",
     "Compila o projeto com o clang, sem passar pelo Go, em build/llvm, build/native ou build/wasm; com --release, "
     "otimizado (-O2).",
     "velora backend native --release", "Compila com o clang: llvm, native ou wasm"},
    {"ast", "velora ast", "Mostra a árvore sintática de main.vel em JSON.", "velora ast",
     "Árvore sintática de main.vel em JSON"},
    {"tokens", "velora tokens", "Lista os tokens de main.vel em JSON.", "velora tokens",
     "Tokens de main.vel em JSON"},
    {"version", "velora version", "Mostra a versão do Velora.", "velora version", "Versão do Velora"},
    {"doctor", "velora doctor", "Mostra o executável, a plataforma, o PATH e a versão do Go.", "velora doctor",
     "Confere o executável, o PATH e o Go"},
    {"update", "velora update [--check]",
     "Procura uma versão mais nova no canal oficial, confere a assinatura e abre o instalador; com --check só "
     "procura.",
     "velora update --check", "Atualiza pelo canal oficial (--check só procura)"},
    {"repair", "velora repair", "Restaura a pasta bin da instalação no PATH do usuário.", "velora repair",
     "Põe a pasta bin da instalação de volta no PATH"},
    {"rollback", "velora rollback", "Restaura a versão anterior do Velora, guardada pela última atualização.",
     "velora rollback", "Volta à versão anterior"},
    {"uninstall", "velora uninstall", "Remove o Velora instalado pelo Setup; os projetos não são alterados.",
     "velora uninstall", "Remove o Velora instalado pelo Setup"},
    // The last line of the general help already tells how to use it.
    {"help", "velora help [COMANDO]", "Mostra a ajuda geral, ou a de COMANDO.", "velora help build", ""},
};

// A dispatched word missing here is a programming error, reported as a failure.
const CommandHelp& commandHelp(std::string_view word) {
    // Aliases are rewritten before the search, so usage("--version") returns version's line.
    if (word == "--version") word = "version";
    if (word == "--help" || word == "-h") word = "help";
    for (const CommandHelp& help : kCommands) {
        if (help.word == word) return help;
    }
    // A logic_error, not support::Error; the dispatcher reports it through its std::exception
    // handler.
    throw std::logic_error("comando sem ajuda: " + std::string(word));
}


}  // namespace

// usage("clean") gives "uso: velora clean".
std::string usage(std::string_view word) { return "uso: " + std::string(commandHelp(word).usage); }

bool asksForHelp(const std::vector<std::string>& args) {
    // Starts at 1 to skip the command word; any later position counts, so "projects --set --help"
    // asks for help.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "-h" || args[i] == "--help") return true;
    }
    return false;
}

std::string helpText(std::string_view word) {
    const CommandHelp& help = commandHelp(word);
    // helpText("clean") gives "uso: velora clean\nRemove a pasta build do projeto.\nexemplo:
    // velora clean\n".
    return "uso: " + std::string(help.usage) + "\n" + std::string(help.summary) + "\nexemplo: " +
           std::string(help.example) + "\n";
}

std::string generalHelp() {
    // Width is the longest word among entries with a brief; help has none and is left out, and
    // "uninstall" sets it to 9.
    std::size_t width = 0;
    for (const CommandHelp& help : kCommands) {
        if (!help.brief.empty()) width = std::max(width, help.word.size());
    }
    std::string text = std::string(support::kVersionLine) + "\n";
    for (const CommandHelp& help : kCommands) {
        // Entries with an empty brief, such as help, get no line.
        if (help.brief.empty()) continue;
        text += "  ";
        text += help.word;
        // Pads to width + 2 so every brief starts in the same column; "new" gets 9 - 3 + 2 = 8
        // spaces, and the subtraction cannot go below zero because width covers every word
        // printed.
        text.append(width - help.word.size() + 2, ' ');
        text += help.brief;
        text += "\n";
    }
    text += "Use velora help COMANDO para ver a ajuda de um comando.\n";
    return text;
}

}  // namespace cli
