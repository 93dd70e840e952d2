/*
 * Checks that asking any velora command for help prints exactly that command's text and changes
 * nothing, and that a word a command does not take stops it with its usage. Both tests run in the
 * CommandWords fixture, whose project sits inside a temporary folder with HOME and the XDG folders
 * pointed there too. Each test takes a snapshot of the whole folder before its calls and compares
 * it after them. Any written, moved or deleted path fails the test. The second test then runs
 * clean and new without the stray words, to show that these calls do real work when nothing stops
 * them.
 */
#include <gtest/gtest.h>

#include "cli_harness.h"
#include "support/files.h"

namespace {

using clitest::velora;
using clitest::writeTree;

// One help row: the command word, the extra words for the third form, and the whole expected
// standard output.
struct HelpCase {
    const char* word;
    std::vector<std::string> before;  // words that come before --help in a third call
    const char* text;
};

// The version and --version rows share one text, as do help and -h, so each alias must print the
// help of the command it stands for; "x" as an extra word shows that --help still wins over a word
// the command would refuse.
const std::vector<HelpCase> kCases = {
    {"new", {"meu"},
     "uso: velora new NOME [--basic|--backend|--api|--frontend|--fullstack]\n"
     "Cria o projeto NOME a partir de um modelo (--basic por padrão).\n"
     "exemplo: velora new loja --api\n"},
    {"run", {"--ir"},
     "uso: velora run [--ir [--optimize]]\n"
     "Compila o projeto e executa o programa na raiz do projeto.\n"
     "exemplo: velora run\n"},
    {"build", {"--ir", "--optimize"},
     "uso: velora build [--ir [--optimize]]\n"
     "Compila o projeto para um executável na pasta build.\n"
     "exemplo: velora build --ir\n"},
    {"check", {"x"},
     "uso: velora check [--ir [--optimize]]\n"
     "Verifica e compila cada pacote, sem ligar o executável nem gravar nada em build.\n"
     "exemplo: velora check\n"},
    {"version", {"x"},
     "uso: velora version\nMostra a versão do Velora.\nexemplo: velora version\n"},
    {"--version", {"x"},
     "uso: velora version\nMostra a versão do Velora.\nexemplo: velora version\n"},
    {"doctor", {"x"},
     "uso: velora doctor\n"
     "Mostra o executável, a plataforma, o PATH e a versão do Go.\n"
     "exemplo: velora doctor\n"},
    {"clean", {"x"},
     "uso: velora clean\nRemove a pasta build do projeto.\nexemplo: velora clean\n"},
    {"info", {"x"},
     "uso: velora info\nMostra a raiz do projeto, o alvo e a entrada.\nexemplo: velora info\n"},
    {"ir", {"--cfg"},
     "uso: velora ir [--cfg|--optimized]\n"
     "Mostra a IR linear de main.vel em JSON; --cfg mostra o módulo IR2 do projeto e --optimized o mesmo "
     "módulo otimizado.\n"
     "exemplo: velora ir --cfg\n"},
    {"diagnose", {"--ir"},
     "uso: velora diagnose [--ir]\n"
     "Mostra o primeiro erro do projeto em JSON (ou []), para editores.\n"
     "exemplo: velora diagnose --ir\n"},
    {"lsp", {"--stdio"},
     "uso: velora lsp [--stdio]\n"
     "Servidor de linguagem (LSP) na entrada e saída padrão, para editores.\n"
     "exemplo: velora lsp\n"},
    {"lint", {"x"},
     "uso: velora lint\nMostra os avisos de estilo do projeto em JSON.\nexemplo: velora lint\n"},
    {"backend", {"native"},
     "uso: velora backend llvm|native|wasm [--release]\n"
     "Compila o projeto com o clang, sem passar pelo Go, em build/llvm, build/native ou build/wasm; com --release, "
     "otimizado (-O2).\n"
     "exemplo: velora backend native --release\n"},
    {"ast", {"x"},
     "uso: velora ast\nMostra a árvore sintática de main.vel em JSON.\nexemplo: velora ast\n"},
    {"tokens", {"x"},
     "uso: velora tokens\nLista os tokens de main.vel em JSON.\nexemplo: velora tokens\n"},
    {"fmt", {"x"},
     "uso: velora fmt [--check]\n"
     "Formata os arquivos .vel do projeto; com --check só verifica.\n"
     "exemplo: velora fmt --check\n"},
    {"test", {"x"},
     "uso: velora test\nCompila e executa cada tests/**/*_test.vel do projeto.\nexemplo: velora test\n"},
    {"projects", {"--set", "x"},
     "uso: velora projects [--set CAMINHO|--clear]\n"
     "Mostra, define ou limpa a pasta padrão dos projetos novos.\n"
     "exemplo: velora projects --set ~/projetos\n"},
    {"update", {"--check"},
     "uso: velora update [--check]\n"
     "Procura uma versão mais nova no canal oficial, confere a assinatura e abre o instalador; com --check só "
     "procura.\n"
     "exemplo: velora update --check\n"},
    {"repair", {"x"},
     "uso: velora repair\nRestaura a pasta bin da instalação no PATH do usuário.\nexemplo: velora repair\n"},
    {"rollback", {"x"},
     "uso: velora rollback\n"
     "Restaura a versão anterior do Velora, guardada pela última atualização.\n"
     "exemplo: velora rollback\n"},
    {"uninstall", {"x"},
     "uso: velora uninstall\n"
     "Remove o Velora instalado pelo Setup; os projetos não são alterados.\n"
     "exemplo: velora uninstall\n"},
    {"help", {"build"},
     "uso: velora help [COMANDO]\nMostra a ajuda geral, ou a de COMANDO.\nexemplo: velora help build\n"},
    {"-h", {"x"},
     "uso: velora help [COMANDO]\nMostra a ajuda geral, ou a de COMANDO.\nexemplo: velora help build\n"},
};

// Every path below `dir` with the content of each file.
std::vector<std::pair<std::string, std::string>> snapshot(const std::string& dir) {
    // Folders carry an empty string, so only their presence counts; two snapshots are compared
    // with ==, so any path added, removed or rewritten between them shows as a difference.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& entry : support::walkSorted(dir)) {
        const bool file = entry.kind == support::WalkEntry::Kind::File;
        entries.emplace_back(entry.path, file ? support::readFile(entry.path) : "");
    }
    return entries;
}

// A project with a build folder and a badly formatted main.vel, run with its own
// HOME and configuration folders: any command that did its work would leave a trace.
class CommandWords : public ::testing::Test {
protected:
    // Members initialise in declaration order, so temp must stay above project and env, which both
    // read temp.path().
    support::TempDir temp{"velora-help-"};
    const std::string project = temp.path() + "/p";
    // Commands such as projects --set or update would otherwise write to the real user's folders;
    // here anything they wrote lands inside temp and shows in the snapshot.
    const std::vector<std::string> env = {"HOME=" + temp.path() + "/home",
                                          "XDG_CONFIG_HOME=" + temp.path() + "/config",
                                          "XDG_DATA_HOME=" + temp.path() + "/data"};

    // main.vel is left unindented so fmt would have work to do, and build/p.exe exists so clean
    // would have something to remove.
    void SetUp() override {
        writeTree(temp.path(), {{"p/velora.toml", "[build]\ntarget = \"basic\"\n"},
                                {"p/main.vel", "fn main() {\nprint(1)\n}\n"},
                                {"p/build/p.exe", "old"}});
    }
};

TEST_F(CommandWords, HelpPrintsTheCommandsTextAndTouchesNothing) {
    const auto before = snapshot(temp.path());

    for (const HelpCase& row : kCases) {
        std::vector<std::string> afterWords = {row.word};
        afterWords.insert(afterWords.end(), row.before.begin(), row.before.end());
        afterWords.push_back("--help");
        // For the build row the forms are {build, --help}, {build, -h}, {build, --ir, --optimize,
        // --help} and {help, build}; all four must print the same text.
        const std::vector<std::vector<std::string>> forms = {
            {row.word, "--help"}, {row.word, "-h"}, afterWords, {"help", row.word}};
        for (const auto& args : forms) {
            const auto result = velora(args, project, env, 30);
            EXPECT_EQ(result.status, 0) << args.back() << " " << row.word;
            EXPECT_EQ(result.out, row.text) << row.word;
            EXPECT_EQ(result.err, "") << row.word;
        }
    }
    // With 25 rows and four forms, this single comparison covers 100 calls, none of which may
    // leave a trace.
    EXPECT_EQ(snapshot(temp.path()), before);
    // fmt --check still finding the one unformatted file shows that no help form ran fmt for real.
    EXPECT_EQ(velora({"fmt", "--check"}, project, env).err, "Velora: 1 arquivo(s) precisam de formatação\n");
}

struct Refusal {
    std::vector<std::string> args;
    // An empty folder makes the directory temp.path() + "/", outside the project, so the usage
    // must come before any search for main.vel.
    const char* folder;  // below the temporary folder; "p" is the project
    std::string err;
};

// A word a command does not take stops it before it does anything, with the command's
// usage as the whole error; outside a project the usage still comes first.
TEST_F(CommandWords, WordsACommandDoesNotTakeStopItFirst) {
    // new rejects "-x" as a name even when a valid --api follows, and rejects --api placed before
    // the name.
    const std::string newUsage = "Velora: uso: velora new NOME [--basic|--backend|--api|--frontend|--fullstack]\n";
    const std::vector<Refusal> cases = {
        {{"clean", "--dry-run"}, "p", "Velora: uso: velora clean\n"},
        {{"clean", "x"}, "", "Velora: uso: velora clean\n"},
        {{"info", "x"}, "", "Velora: uso: velora info\n"},
        {{"tokens", "x"}, "p", "Velora: uso: velora tokens\n"},
        {{"ast", "--json"}, "p", "Velora: uso: velora ast\n"},
        {{"version", "x"}, "p", "Velora: uso: velora version\n"},
        {{"--version", "x"}, "p", "Velora: uso: velora version\n"},
        {{"doctor", "--fix"}, "p", "Velora: uso: velora doctor\n"},
        {{"new", "-x"}, "", newUsage},
        {{"new", "-x", "--api"}, "", newUsage},
        {{"new", "--api", "loja"}, "", newUsage},
        {{"update", "x"}, "", "Velora: uso: velora update [--check]\n"},
        {{"update", "--check", "--check"}, "", "Velora: uso: velora update [--check]\n"},
        {{"repair", "--check"}, "", "Velora: uso: velora repair\n"},
        {{"rollback", "x"}, "", "Velora: uso: velora rollback\n"},
        {{"uninstall", "--yes"}, "", "Velora: uso: velora uninstall\n"},
        {{"help", "build", "run"}, "", "Velora: uso: velora help [COMANDO]\n"},
        {{"help", "ajuda"}, "", "Velora: comando desconhecido: ajuda\n"},
        {{"help", "-x"}, "", "Velora: comando desconhecido: -x\n"},
        {{"ajuda", "--help"}, "", "Velora: comando desconhecido: ajuda\n"},
    };
    const auto before = snapshot(temp.path());
    for (const Refusal& c : cases) {
        const auto result = velora(c.args, temp.path() + "/" + c.folder, env, 30);
        // The failure messages read args[1], which every case has, since each holds at least two
        // words.
        EXPECT_EQ(result.status, 1) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(result.out, "") << c.args[0] << " " << c.args[1];
        EXPECT_EQ(result.err, c.err) << c.args[0] << " " << c.args[1];
    }
    // A refused command, including one refused outside the project, must leave the folder exactly
    // as it was.
    EXPECT_EQ(snapshot(temp.path()), before);

    // The same commands without the stray words do their work.
    EXPECT_EQ(velora({"clean"}, project, env).out, "Diretório build limpo.\n");
    // Without the stray word, clean really removes build/p.exe together with its folder.
    EXPECT_FALSE(support::exists(project + "/build"));
    // Prefixing "./" makes "-x" a path rather than an option, so new accepts the same name it
    // refused above and creates -x/main.vel.
    EXPECT_EQ(velora({"new", "./-x"}, temp.path(), env).out, "Projeto criado: ./-x\n");
    EXPECT_TRUE(support::exists(temp.path() + "/-x/main.vel"));
}

}  // namespace
