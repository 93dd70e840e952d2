#include <gtest/gtest.h>

#include "cli_harness.h"
#include "support/files.h"

namespace {

using clitest::velora;
using clitest::writeTree;

// The usage column is as wide as the longest usage (new) plus two spaces.
const char* const kHelp =
    "Velora 6.5.0-alpha\n"
    "  new NOME [--basic|--backend|--api|--frontend|--fullstack]  "
    "Cria o projeto NOME a partir de um modelo (--basic por padrão).\n"
    "  run [--ir [--optimize]]                                    "
    "Compila o projeto e executa o programa na raiz do projeto.\n"
    "  build [--ir [--optimize]]                                  "
    "Compila o projeto para um executável na pasta build.\n"
    "  check [--ir [--optimize]]                                  "
    "Verifica e compila cada pacote, sem ligar o executável nem gravar nada em build.\n"
    "  test                                                       "
    "Compila e executa cada tests/**/*_test.vel do projeto.\n"
    "  fmt [--check]                                              "
    "Formata os arquivos .vel do projeto; com --check só verifica.\n"
    "  lint                                                       "
    "Mostra os avisos de estilo do projeto em JSON.\n"
    "  info                                                       "
    "Mostra a raiz do projeto, o alvo e a entrada.\n"
    "  clean                                                      "
    "Remove a pasta build do projeto.\n"
    "  projects [--set CAMINHO|--clear]                           "
    "Mostra, define ou limpa a pasta padrão dos projetos novos.\n"
    "  diagnose [--ir]                                            "
    "Mostra o primeiro erro do projeto em JSON (ou []), para editores.\n"
    "  lsp [--stdio]                                              "
    "Servidor de linguagem (LSP) na entrada e saída padrão, para editores.\n"
    "  ir [--cfg|--optimized]                                     "
    "Mostra a IR linear de main.vel em JSON; --cfg mostra o módulo IR2 do projeto e --optimized o mesmo "
    "módulo otimizado.\n"
    "  backend llvm|native|wasm                                   "
    "Compila o projeto com o clang, sem passar pelo Go, em build/llvm, build/native ou build/wasm.\n"
    "  ast                                                        "
    "Mostra a árvore sintática de main.vel em JSON.\n"
    "  tokens                                                     "
    "Lista os tokens de main.vel em JSON.\n"
    "  version                                                    "
    "Mostra a versão do Velora.\n"
    "  doctor                                                     "
    "Mostra o executável, a plataforma, o PATH e a versão do Go.\n"
    "  update [--check]                                           "
    "Procura uma versão mais nova no canal oficial, confere a assinatura e abre o instalador; com "
    "--check só procura.\n"
    "  repair                                                     "
    "Restaura a pasta bin da instalação no PATH do usuário.\n"
    "  rollback                                                   "
    "Restaura a versão anterior do Velora, guardada pela última atualização.\n"
    "  uninstall                                                  "
    "Remove o Velora instalado pelo Setup; os projetos não são alterados.\n"
    "Use velora help COMANDO para ver a ajuda de um comando.\n";

class Driver : public ::testing::Test {
protected:
    support::TempDir temp{"velora-cli-"};
    std::string dir() const { return temp.path(); }
};

TEST_F(Driver, HelpAndVersionNeedNoProject) {
    const std::vector<std::vector<std::string>> helpForms = {{}, {"help"}, {"--help"}, {"-h"}};
    for (const auto& args : helpForms) {
        const auto result = velora(args, dir());
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, kHelp);
        EXPECT_EQ(result.err, "");
    }
    for (const char* word : {"version", "--version"}) {
        const auto result = velora({word}, dir());
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "Velora 6.5.0-alpha\n");
    }
}

TEST_F(Driver, UnknownCommandIsAnErrorOnStandardError) {
    for (const char* word : {"VERSION", "Help", "ast2"}) {
        const auto result = velora({word}, dir());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, std::string("Velora: comando desconhecido: ") + word + "\n");
    }
}

TEST_F(Driver, InfoFindsTheRootFromANestedFolder) {
    writeTree(dir(), {{"p/velora.toml", "[build]\ntarget = \"backend\"\n"},
                      {"p/main.vel", "fn main() {}\n"},
                      {"p/src/m/.keep", ""}});
    const auto result = velora({"info"}, dir() + "/p/src/m");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Projeto: " + dir() + "/p\nAlvo: backend\nEntrada: main.vel\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(Driver, MarkerDecidesOverADeeperEntryFile) {
    writeTree(dir(), {{"a/velora.toml", ""}, {"a/b/main.vel", "fn main() {}\n"}});
    const auto result = velora({"info"}, dir() + "/a/b");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Velora: stat " + dir() + "/a/main.vel: no such file or directory\n");
}

TEST_F(Driver, NearestEntryFileIsTheRootWithoutAMarker) {
    writeTree(dir(), {{"x/main.vel", ""}, {"x/y/main.vel", ""}});
    const auto result = velora({"info"}, dir() + "/x/y");
    EXPECT_EQ(result.out, "Projeto: " + dir() + "/x/y\nAlvo: basic\nEntrada: main.vel\n");
}

TEST_F(Driver, ProjectCommandsFailOutsideAProject) {
    for (const char* word : {"info", "clean", "tokens"}) {
        const auto result = velora({word}, dir());
        EXPECT_EQ(result.status, 1) << word;
        EXPECT_EQ(result.out, "") << word;
        EXPECT_EQ(result.err, "Velora: main.vel não encontrado\n") << word;
    }
}

TEST_F(Driver, CleanRemovesTheBuildFolderAndToleratesItsAbsence) {
    writeTree(dir(), {{"main.vel", ""}, {"build/x/app.exe", "bin"}});
    for (int round = 0; round < 2; ++round) {
        const auto result = velora({"clean"}, dir());
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "Diretório build limpo.\n");
        EXPECT_FALSE(support::exists(dir() + "/build"));
    }
}

TEST_F(Driver, TokensPrintsTheJsonOfMainWithoutItsByteOrderMark) {
    writeTree(dir(), {{"main.vel", "\xEF\xBB\xBFx<1\r\n"}});
    const auto result = velora({"tokens"}, dir());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "[\n"
              "  {\n    \"Text\": \"x\",\n    \"Line\": 1,\n    \"Column\": 1\n  },\n"
              "  {\n    \"Text\": \"\\u003c\",\n    \"Line\": 1,\n    \"Column\": 2\n  },\n"
              "  {\n    \"Text\": \"1\",\n    \"Line\": 1,\n    \"Column\": 3\n  },\n"
              "  {\n    \"Text\": \"\\n\",\n    \"Line\": 1,\n    \"Column\": 5\n  },\n"
              "  {\n    \"Text\": \"\\u003cEOF\\u003e\",\n    \"Line\": 2,\n    \"Column\": 1\n  }\n"
              "]\n");
}

TEST_F(Driver, TokensReportsLexicalAndReadErrorsUnchanged) {
    writeTree(dir(), {{"lex/main.vel", "fn main() {\n    x = 'a'\n}\n"}, {"dir/main.vel/.keep", ""}});
    auto result = velora({"tokens"}, dir() + "/lex");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Velora: 2:9: E001 caractere inesperado '\\''\n");

    result = velora({"tokens"}, dir() + "/dir");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Velora: read " + dir() + "/dir/main.vel: is a directory\n");

    // An error after megabytes of tokens still comes before any output.
    std::string late;
    for (int i = 0; i < 20000; ++i) late += "x = 1\n";
    writeTree(dir(), {{"late/main.vel", late + "y = #\n"}});
    result = velora({"tokens"}, dir() + "/late");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Velora: 20001:5: E001 caractere inesperado '#'\n");
}

TEST_F(Driver, AstPrintsTheTreeOfMainOrItsFirstError) {
    writeTree(dir(), {{"ok/main.vel", "module main\nimport http\nfn main() {}\n"},
                      {"bad/main.vel", "module app\n"},
                      {"syntax/main.vel", "fn main() {\n"}});
    auto result = velora({"ast"}, dir() + "/ok");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "{\n  \"Kind\": \"program\",\n  \"Line\": 1,\n  \"Children\": [\n    {\n"
              "      \"Kind\": \"fn\",\n      \"Value\": \"main\",\n      \"Line\": 3,\n"
              "      \"Children\": [\n        {\n          \"Kind\": \"block\",\n"
              "          \"Line\": 3\n        }\n      ]\n    }\n  ]\n}\n");

    result = velora({"ast"}, dir() + "/bad");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Velora: " + dir() + "/bad/main.vel:1: módulo esperado: main\n");

    result = velora({"ast"}, dir() + "/syntax");
    EXPECT_EQ(result.err, "Velora: " + dir() +
                              "/syntax/main.vel:2:1: E002 bloco sem fechamento (encontrado \"<EOF>\")\n");
}

}  // namespace
