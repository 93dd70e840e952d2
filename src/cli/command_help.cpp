#include "cli/command_help.h"

#include <algorithm>
#include <stdexcept>

#include "support/version.h"

namespace cli {
namespace {

struct CommandHelp {
    std::string_view word;
    std::string_view usage;    // after "uso: "
    std::string_view summary;  // one sentence
    std::string_view example;  // after "exemplo: "
    bool listed = true;        // a line of its own in the general help
};

// One entry per word the dispatcher knows, in the order of the general help: the
// project's commands, then the tools for editors and the compiler's internals, then
// the installation's own commands.
constexpr CommandHelp kCommands[] = {
    {"new", "velora new NOME [--basic|--backend|--api|--frontend|--fullstack]",
     "Cria o projeto NOME a partir de um modelo (--basic por padrão).", "velora new loja --api"},
    {"run", "velora run [--ir [--optimize]]", "Compila o projeto e executa o programa na raiz do projeto.",
     "velora run"},
    {"build", "velora build [--ir [--optimize]]", "Compila o projeto para um executável na pasta build.",
     "velora build --ir"},
    {"check", "velora check [--ir [--optimize]]",
     "Verifica e compila cada pacote, sem ligar o executável nem gravar nada em build.", "velora check"},
    {"test", "velora test", "Compila e executa cada tests/**/*_test.vel do projeto.", "velora test"},
    {"fmt", "velora fmt [--check]", "Formata os arquivos .vel do projeto; com --check só verifica.",
     "velora fmt --check"},
    {"lint", "velora lint", "Mostra os avisos de estilo do projeto em JSON.", "velora lint"},
    {"info", "velora info", "Mostra a raiz do projeto, o alvo e a entrada.", "velora info"},
    {"clean", "velora clean", "Remove a pasta build do projeto.", "velora clean"},
    {"projects", "velora projects [--set CAMINHO|--clear]",
     "Mostra, define ou limpa a pasta padrão dos projetos novos.", "velora projects --set ~/projetos"},
    {"diagnose", "velora diagnose [--ir]", "Mostra o primeiro erro do projeto em JSON (ou []), para editores.",
     "velora diagnose --ir"},
    {"lsp", "velora lsp [--stdio]",
     "Servidor de linguagem (LSP) na entrada e saída padrão, para editores.", "velora lsp"},
    {"ir", "velora ir [--cfg|--optimized]",
     "Mostra a IR linear de main.vel em JSON; --cfg mostra o módulo IR2 do projeto e --optimized o mesmo "
     "módulo otimizado.",
     "velora ir --cfg"},
    {"backend", "velora backend llvm|native|wasm",
     "Compila o projeto com o clang, sem passar pelo Go, em build/llvm, build/native ou build/wasm.",
     "velora backend native"},
    {"ast", "velora ast", "Mostra a árvore sintática de main.vel em JSON.", "velora ast"},
    {"tokens", "velora tokens", "Lista os tokens de main.vel em JSON.", "velora tokens"},
    {"version", "velora version", "Mostra a versão do Velora.", "velora version"},
    {"doctor", "velora doctor", "Mostra o executável, a plataforma, o PATH e a versão do Go.", "velora doctor"},
    {"update", "velora update [--check]",
     "Procura uma versão mais nova no canal oficial, confere a assinatura e abre o instalador; com --check só "
     "procura.",
     "velora update --check"},
    {"repair", "velora repair", "Restaura a pasta bin da instalação no PATH do usuário.", "velora repair"},
    {"rollback", "velora rollback", "Restaura a versão anterior do Velora, guardada pela última atualização.",
     "velora rollback"},
    {"uninstall", "velora uninstall", "Remove o Velora instalado pelo Setup; os projetos não são alterados.",
     "velora uninstall"},
    // The last line of the general help already tells how to use it.
    {"help", "velora help [COMANDO]", "Mostra a ajuda geral, ou a de COMANDO.", "velora help build", false},
};

// A dispatched word missing here is a programming error, reported as a failure.
const CommandHelp& commandHelp(std::string_view word) {
    if (word == "--version") word = "version";
    if (word == "--help" || word == "-h") word = "help";
    for (const CommandHelp& help : kCommands) {
        if (help.word == word) return help;
    }
    throw std::logic_error("comando sem ajuda: " + std::string(word));
}

// The usage without the program name, as the general help lists it.
std::string_view shortUsage(const CommandHelp& help) { return help.usage.substr(std::string_view("velora ").size()); }

}  // namespace

std::string usage(std::string_view word) { return "uso: " + std::string(commandHelp(word).usage); }

bool asksForHelp(const std::vector<std::string>& args) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "-h" || args[i] == "--help") return true;
    }
    return false;
}

std::string helpText(std::string_view word) {
    const CommandHelp& help = commandHelp(word);
    return "uso: " + std::string(help.usage) + "\n" + std::string(help.summary) + "\nexemplo: " +
           std::string(help.example) + "\n";
}

std::string generalHelp() {
    std::size_t width = 0;
    for (const CommandHelp& help : kCommands) {
        if (help.listed) width = std::max(width, shortUsage(help).size());
    }
    std::string text = std::string(support::kVersionLine) + "\n";
    for (const CommandHelp& help : kCommands) {
        if (!help.listed) continue;
        const std::string_view usageText = shortUsage(help);
        text += "  ";
        text += usageText;
        text.append(width - usageText.size() + 2, ' ');
        text += help.summary;
        text += "\n";
    }
    text += "Use velora help COMANDO para ver a ajuda de um comando.\n";
    return text;
}

}  // namespace cli
