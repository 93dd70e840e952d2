#include "cli/command_help.h"

#include <array>
#include <stdexcept>

namespace cli {
namespace {

struct CommandHelp {
    std::string_view word;
    std::string_view usage;    // after "uso: "
    std::string_view summary;  // one sentence
    std::string_view example;  // after "exemplo: "
};

// One entry per word the dispatcher knows.
constexpr std::array<CommandHelp, 18> kCommands = {{
    {"new", "velora new NOME [--basic|--backend|--api|--frontend|--fullstack]",
     "Cria o projeto NOME a partir de um modelo (--basic por padrão).", "velora new loja --api"},
    {"run", "velora run [--ir [--optimize]]", "Compila o projeto e executa o programa na raiz do projeto.",
     "velora run"},
    {"build", "velora build [--ir [--optimize]]", "Compila o projeto para um executável na pasta build.",
     "velora build --ir"},
    {"check", "velora check [--ir [--optimize]]",
     "Verifica e compila cada pacote, sem ligar o executável nem gravar nada em build.", "velora check"},
    {"version", "velora version", "Mostra a versão do Velora.", "velora version"},
    {"doctor", "velora doctor", "Mostra o executável, a plataforma, o PATH e a versão do Go.", "velora doctor"},
    {"clean", "velora clean", "Remove a pasta build do projeto.", "velora clean"},
    {"info", "velora info", "Mostra a raiz do projeto, o alvo e a entrada.", "velora info"},
    {"ir", "velora ir [--cfg|--optimized]",
     "Mostra a IR linear de main.vel em JSON; --cfg mostra o módulo IR2 do projeto e --optimized o mesmo "
     "módulo otimizado.",
     "velora ir --cfg"},
    {"diagnose", "velora diagnose [--ir]", "Mostra o primeiro erro do projeto em JSON (ou []), para editores.",
     "velora diagnose --ir"},
    {"lsp", "velora lsp [--stdio]",
     "Servidor de linguagem (LSP) na entrada e saída padrão, para editores.", "velora lsp"},
    {"lint", "velora lint", "Mostra os avisos de estilo do projeto em JSON.", "velora lint"},
    {"backend", "velora backend llvm|native|wasm",
     "Compila o projeto com o clang, sem passar pelo Go, em build/llvm, build/native ou build/wasm.",
     "velora backend native"},
    {"ast", "velora ast", "Mostra a árvore sintática de main.vel em JSON.", "velora ast"},
    {"tokens", "velora tokens", "Lista os tokens de main.vel em JSON.", "velora tokens"},
    {"fmt", "velora fmt [--check]", "Formata os arquivos .vel do projeto; com --check só verifica.",
     "velora fmt --check"},
    {"test", "velora test", "Compila e executa cada tests/**/*_test.vel do projeto.", "velora test"},
    {"projects", "velora projects [--set CAMINHO|--clear]",
     "Mostra, define ou limpa a pasta padrão dos projetos novos.", "velora projects --set ~/projetos"},
}};

// A dispatched word missing here is a programming error, reported as a failure.
const CommandHelp& commandHelp(std::string_view word) {
    if (word == "--version") word = "version";
    for (const CommandHelp& help : kCommands) {
        if (help.word == word) return help;
    }
    throw std::logic_error("comando sem ajuda: " + std::string(word));
}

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

}  // namespace cli
