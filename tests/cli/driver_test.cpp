/*
 * Runs the velora binary through clitest::velora with arguments and a working folder, and compares
 * exit status, standard output and standard error exactly. The Driver fixture gives each test a
 * fresh temporary folder, and writeTree lays out the project files a case needs. The cases cover
 * help and version text, rejection of unknown words, how the project root is found from the
 * working folder, clean, and the JSON printed by tokens and ast, including how their errors are
 * reported.
 */
#include <gtest/gtest.h>

#include "cli_harness.h"
#include "support/files.h"

namespace {

using clitest::velora;
using clitest::writeTree;

// The command column is as wide as the longest command word (uninstall) plus two spaces.
const char* const kHelp =
    "Velora 6.5.0-alpha\n"
    "  new        Cria um projeto a partir de um modelo\n"
    "  run        Compila e executa o projeto\n"
    "  build      Compila o projeto na pasta build\n"
    "  check      Verifica e compila, sem gravar nada em build\n"
    "  test       Executa os testes de tests/\n"
    "  fmt        Formata os arquivos .vel (--check só verifica)\n"
    "  lint       Avisos de estilo em JSON\n"
    "  info       Raiz do projeto, alvo e entrada\n"
    "  clean      Remove a pasta build\n"
    "  projects   Pasta padrão dos projetos novos\n"
    "  diagnose   Primeiro erro do projeto em JSON, para editores\n"
    "  lsp        Servidor de linguagem, para editores\n"
    "  ir         Representação intermediária em JSON\n"
    "  backend    Compila com o clang: llvm, native ou wasm\n"
    "  ast        Árvore sintática de main.vel em JSON\n"
    "  tokens     Tokens de main.vel em JSON\n"
    "  version    Versão do Velora\n"
    "  doctor     Confere o executável, o PATH e o Go\n"
    "  update     Atualiza pelo canal oficial (--check só procura)\n"
    "  repair     Põe a pasta bin da instalação de volta no PATH\n"
    "  rollback   Volta à versão anterior\n"
    "  uninstall  Remove o Velora instalado pelo Setup\n"
    "Use velora help COMANDO para ver a ajuda de um comando.\n";

// Each test gets its own TempDir, so the trees written by one test never meet those of another.
class Driver : public ::testing::Test {
protected:
    support::TempDir temp{"velora-cli-"};
    std::string dir() const { return temp.path(); }
};

// No arguments and the three help spellings all print the same kHelp text; version and --version
// print only its first line.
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

// Command words match exactly and case-sensitively: each of these is close to a known command, yet
// is rejected, with nothing on standard output.
TEST_F(Driver, UnknownCommandIsAnErrorOnStandardError) {
    for (const char* word : {"VERSION", "Help", "ast2"}) {
        const auto result = velora({word}, dir());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, std::string("Velora: comando desconhecido: ") + word + "\n");
    }
}

TEST_F(Driver, InfoFindsTheRootFromANestedFolder) {
    // The .keep file only exists to create the nested folder p/src/m.
    writeTree(dir(), {{"p/velora.toml", "[build]\ntarget = \"backend\"\n"},
                      {"p/main.vel", "fn main() {}\n"},
                      {"p/src/m/.keep", ""}});
    // Run from two levels below p; the root is found upward at p, where velora.toml is, and the
    // target comes from its [build] table.
    const auto result = velora({"info"}, dir() + "/p/src/m");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Projeto: " + dir() + "/p\nAlvo: backend\nEntrada: main.vel\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(Driver, MarkerDecidesOverADeeperEntryFile) {
    // velora.toml makes a the root even though a/b, the working folder itself, holds a main.vel;
    // the entry is then taken as a/main.vel, which is missing, so the stat error is reported.
    writeTree(dir(), {{"a/velora.toml", ""}, {"a/b/main.vel", "fn main() {}\n"}});
    const auto result = velora({"info"}, dir() + "/a/b");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Velora: stat " + dir() + "/a/main.vel: no such file or directory\n");
}

TEST_F(Driver, NearestEntryFileIsTheRootWithoutAMarker) {
    // With no velora.toml, the closest folder holding main.vel wins: x/y, not x. The target then
    // defaults to basic.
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
    // Two rounds: the first removes build, and the second finds no build folder and still succeeds
    // with the same message.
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
    // In "    x = 'a'" the quote sits after four spaces, x, space, = and space, at column 9,
    // giving 2:9. The dir case makes main.vel a folder, so reading it fails.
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
    // A module error carries only the line, while the syntax error below carries line and column.
    EXPECT_EQ(result.err, "Velora: " + dir() + "/bad/main.vel:1: módulo esperado: main\n");

    result = velora({"ast"}, dir() + "/syntax");
    EXPECT_EQ(result.err, "Velora: " + dir() +
                              "/syntax/main.vel:2:1: E002 bloco sem fechamento (encontrado \"<EOF>\")\n");
}

}  // namespace
