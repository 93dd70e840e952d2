// fmt and lint through the real binary: exact output, exit status and file effects.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "cli_harness.h"
#include "support/files.h"

namespace {

using clitest::velora;
using clitest::writeTree;
using Files = std::vector<std::pair<std::string, std::string>>;

// lstat reads the link itself, not its target. 0xFFFF on failure matches no mode, since a masked
// mode is at most 07777.
unsigned permissions(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0xFFFF;
    return info.st_mode & 07777;
}

// Every file below `root` with its content, to see that nothing changed.
Files snapshot(const std::string& root) {
    Files files;
    // Only regular files are kept; walkSorted's order lets two snapshots be compared with == as
    // vectors.
    for (const auto& entry : support::walkSorted(root)) {
        if (entry.kind == support::WalkEntry::Kind::File) files.emplace_back(entry.path, support::readFile(entry.path));
    }
    return files;
}

// Already in formatted form: fmt leaves this text as it is.
const std::string kCanonical = "fn main() {\n    print(1)\n}\n";

class FmtLint : public ::testing::Test {
protected:
    support::TempDir temp{"velora-cli-"};
    const std::string& root() const { return temp.path(); }
    std::string at(const std::string& relative) const { return root() + "/" + relative; }
};

// Run from src/m, fmt still covers the whole project from its root: main.vel, src and tests. Only
// changed files are listed, in path order, so a.vel is absent and notes.txt, not being .vel, is
// untouched. b.vel loses its leading bytes and CRLF endings; tabs become four spaces and a final
// newline is added; main.vel loses its extra blank lines and its continuation line is indented
// eight spaces.
TEST_F(FmtLint, FmtRewritesChangedFilesInOrderAndKeepsTheirPermissionBits) {
    writeTree(root(), {{"velora.toml", "[build]\ntarget = \"basic\"\n"},
                       {"main.vel", "fn main() {\nlet xs = [1,\n2]\n}\n\n\n"},
                       {"src/m/a.vel", kCanonical},
                       {"src/m/b.vel", "\xEF\xBB\xBF" "fn b() {\r\n    return 1\r\n}\r\n"},
                       {"src/m/notes.txt", "  not a source  \n"},
                       {"tests/t_test.vel", "fn t() {\n\tif x {\n\t\tprint(x)\n\t}\n}"}});
    // Unusual modes on the rewritten files show that writing them back keeps each file's bits
    // instead of resetting them.
    ASSERT_EQ(::chmod(at("src/m/b.vel").c_str(), 0600), 0);
    ASSERT_EQ(::chmod(at("tests/t_test.vel").c_str(), 0755), 0);

    const auto result = velora({"fmt"}, at("src/m"));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "Formatado: " + at("main.vel") + "\nFormatado: " + at("src/m/b.vel") +
                              "\nFormatado: " + at("tests/t_test.vel") + "\nFormatação: 3 arquivo(s) alterado(s).\n");
    EXPECT_EQ(snapshot(root()),
              (Files{{at("main.vel"), "fn main() {\n    let xs = [1,\n        2]\n}\n"},
                     {at("src/m/a.vel"), kCanonical},
                     {at("src/m/b.vel"), "fn b() {\n    return 1\n}\n"},
                     {at("src/m/notes.txt"), "  not a source  \n"},
                     {at("tests/t_test.vel"), "fn t() {\n    if x {\n        print(x)\n    }\n}\n"},
                     {at("velora.toml"), "[build]\ntarget = \"basic\"\n"}}));
    EXPECT_EQ(permissions(at("main.vel")), 0644u);
    EXPECT_EQ(permissions(at("src/m/b.vel")), 0600u);
    EXPECT_EQ(permissions(at("tests/t_test.vel")), 0755u);

    // Formatting again changes nothing, and --check agrees.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"fmt"}, {"fmt", "--check"}}) {
        const auto again = velora(args, root());
        EXPECT_EQ(again.status, 0);
        EXPECT_EQ(again.out, "Formatação: 0 arquivo(s) alterado(s).\n");
        EXPECT_EQ(again.err, "");
    }
}

TEST_F(FmtLint, FmtCheckCountsAndWritesNothing) {
    // main.vel is unindented and b.vel has one extra trailing newline, so the count is 2; a.vel is
    // canonical. The count goes to standard error with exit 1.
    writeTree(root(), {{"main.vel", "fn main() {\nprint(1)\n}\n"},
                       {"src/a.vel", kCanonical},
                       {"src/b.vel", kCanonical + "\n"}});
    const Files before = snapshot(root());
    const auto result = velora({"fmt", "--check"}, root());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Velora: 2 arquivo(s) precisam de formatação\n");
    EXPECT_EQ(snapshot(root()), before);
}

TEST_F(FmtLint, OneFailingFileLeavesEveryFileUntouched) {
    const struct {
        const char* name;
        std::string failing;  // content of src/z.vel
        std::string error;    // after the file's path
    } cases[] = {
        {"unclosed brace at the end", "fn z() {\n", ": delimitadores desequilibrados"},
        {"closer at depth zero", "fn z() {\n}\n}\n", ": linha 3: delimitadores desequilibrados"},
        {"lexer error", "fn z() {\n    # x\n}\n", ": linha 2: 1:1: E001 caractere inesperado '#'"},
    };
    for (const auto& c : cases) {
        support::TempDir project("velora-cli-");
        const std::string dir = project.path();
        writeTree(dir, {{"main.vel", "fn main() {\nprint(1)\n}\n"}, {"src/a.vel", "fn a() {\n}\n\n"},
                        {"src/z.vel", c.failing}});
        const Files before = snapshot(dir);
        for (const std::vector<std::string>& args : {std::vector<std::string>{"fmt"}, {"fmt", "--check"}}) {
            const auto result = velora(args, dir);
            EXPECT_EQ(result.status, 1) << c.name;
            EXPECT_EQ(result.out, "") << c.name;
            EXPECT_EQ(result.err, "Velora: " + dir + "/src/z.vel" + c.error + "\n") << c.name;
            EXPECT_EQ(snapshot(dir), before) << c.name;
        }
    }
}

TEST_F(FmtLint, FmtRefusesAnEntryFileThatIsNotRegular) {
    writeTree(root(), {{"real/main.vel", "fn main() {\nprint(1)\n}\n"}});
    // main.vel is a symlink to a file that needs formatting; fmt must refuse it and leave the
    // target's text unchanged.
    ASSERT_EQ(::symlink(at("real/main.vel").c_str(), at("main.vel").c_str()), 0);
    const auto result = velora({"fmt"}, root());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Velora: arquivo não regular: " + at("main.vel") + "\n");
    EXPECT_EQ(support::readFile(at("real/main.vel")), "fn main() {\nprint(1)\n}\n");
}

TEST_F(FmtLint, UsageIsCheckedAfterTheRootForFmtAndBeforeItForLint) {
    // For fmt, bad arguments are only reported inside a project; in outside, the missing main.vel
    // wins. For lint, bad arguments win in either folder.
    writeTree(root(), {{"p/main.vel", kCanonical}, {"outside/.keep", ""}});
    const struct {
        std::vector<std::string> args;
        const char* folder;
        std::string error;
    } cases[] = {
        {{"fmt", "x"}, "p", "uso: velora fmt [--check]"},
        {{"fmt", "--check", "x"}, "p", "uso: velora fmt [--check]"},
        {{"fmt", "--check", "--check"}, "p", "uso: velora fmt [--check]"},
        {{"fmt", "x"}, "outside", "main.vel não encontrado"},
        {{"fmt"}, "outside", "main.vel não encontrado"},
        {{"lint", "x"}, "p", "uso: velora lint"},
        {{"lint", "x"}, "outside", "uso: velora lint"},
        {{"lint"}, "outside", "main.vel não encontrado"},
    };
    for (const auto& c : cases) {
        const auto result = velora(c.args, at(c.folder));
        // The argument count and folder identify the failing case, since the vector itself cannot
        // be streamed.
        EXPECT_EQ(result.status, 1) << c.args.size() << " words in " << c.folder;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "Velora: " + c.error + "\n") << c.args.size() << " words in " << c.folder;
    }
}

TEST_F(FmtLint, LintPrintsWarningsAsJsonAndExitsZero) {
    writeTree(root(), {{"main.vel", kCanonical}});
    auto result = velora({"lint"}, root());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "[]\n");
    EXPECT_EQ(result.err, "");

    writeTree(root(), {{"src/a/x.vel", "fn x() { \r\n}\r\n// " + std::string(118, '-') + "\n"},
                       {"build/y.vel", "y \n"}});
    result = velora({"lint"}, at("src/a"));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "[\n"
              "  {\n"
              "    \"code\": \"W001\",\n"
              "    \"file\": \"src/a/x.vel\",\n"
              "    \"line\": 1,\n"
              "    \"message\": \"Espaço em branco no final da linha\"\n"
              "  },\n"
              "  {\n"
              "    \"code\": \"W002\",\n"
              "    \"file\": \"src/a/x.vel\",\n"
              "    \"line\": 3,\n"
              "    \"message\": \"Linha maior que 120 caracteres\"\n"
              "  }\n"
              "]\n");
}

TEST_F(FmtLint, LintStopsAtALexerErrorWithoutPrintingWarnings) {
    // main.vel alone would give W001, but the unclosed string in src/z.vel, whose quote follows
    // the eight characters "let s = " at column 9, stops lint before any JSON is printed. Unlike
    // fmt, the message carries no file path.
    writeTree(root(), {{"main.vel", "fn main() { \n}\n"}, {"src/z.vel", "let s = \"aberto\n"}});
    const auto result = velora({"lint"}, root());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Velora: 1:9: E001 texto sem fechamento\n");
}

}  // namespace
