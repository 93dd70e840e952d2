/*
 * Lint walks a project folder and returns warnings for .vel files: W001 for white space at a
 * line's end and W002 for lines over 120 characters, in walk order and then line order. These
 * tests build trees in a temporary folder and reduce warnings to "code file:line" lines with
 * render. They check warningsJson's exact text, and lintErrorOf turns a thrown support::Error into
 * its text, giving "<no error>" when Lint returns normally.
 */
#include "syntax/linter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fixture_tree.h"
#include "support/error.h"
#include "support/files.h"

namespace {

using compiler::Lint;
using testing_support::writeTree;

std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Warnings as "code file:line" lines, which is all the tests compare besides the JSON test.
std::string render(const std::vector<compiler::Warning>& warnings) {
    std::string out;
    for (const auto& w : warnings) out += w.Code + " " + w.File + ":" + std::to_string(w.Line) + "\n";
    return out;
}

std::string lintErrorOf(const std::string& root) {
    try {
        Lint(root);
    } catch (const support::Error& e) {
        return std::string(e.text());
    }
    return "<no error>";
}

class Linter : public ::testing::Test {
protected:
    support::TempDir temp{"velora-lint-"};
    const std::string& root() const { return temp.path(); }
};

TEST_F(Linter, TrailingWhiteSpaceAndLongLinesCountCharactersNotBytes) {
    const std::string accented120 = "// " + repeat("é", 117);  // 120 characters, 237 bytes
    const std::string accented121 = "// " + repeat("é", 118);
    const std::string ascii121 = repeat("a", 121);
    const std::string lines[] = {
        "fn main() {",         // 1: clean
        "    let a = 1 ",      // 2: space
        "    let b = 2\t",     // 3: tab
        "    let c = 3 \r",    // 4: space before the CR of a CRLF line
        "    let d = 4\r",     // 5: CR alone is the line end
        "    let e = 5\v",     // 6: other white space does not count
        accented120,           // 7: exactly 120 characters
        accented121,           // 8
        ascii121,              // 9
        ascii121.substr(1) + " ",  // 10: 121 characters ending in a space: both, W001 first
        "// \xC3" + repeat("x", 117),  // 11: an invalid byte counts as one character: 121
        "}",
    };
    std::string content;
    for (const std::string& line : lines) content += line + "\n";
    writeTree(root(), {{"main.vel", content}});
    EXPECT_EQ(render(Lint(root())),
              "W001 main.vel:2\n"
              "W001 main.vel:3\n"
              "W001 main.vel:4\n"
              "W002 main.vel:8\n"
              "W002 main.vel:9\n"
              "W001 main.vel:10\n"
              "W002 main.vel:10\n"
              "W002 main.vel:11\n");
}

TEST_F(Linter, JsonHasTheFourKeysInOrderAndEmptyListIsAnArray) {
    writeTree(root(), {{"main.vel", "fn main() {}\n"}});
    // With no warnings the JSON is the empty array [], not null.
    EXPECT_EQ(compiler::warningsJson(Lint(root())), "[]");

    // main.vel from before is clean, so only the new file's warning appears, with its path
    // relative to the root and / separators.
    writeTree(root(), {{"src/a/x.vel", "fn f() {} \n"}});
    EXPECT_EQ(compiler::warningsJson(Lint(root())),
              "[\n"
              "  {\n"
              "    \"code\": \"W001\",\n"
              "    \"file\": \"src/a/x.vel\",\n"
              "    \"line\": 1,\n"
              "    \"message\": \"Espaço em branco no final da linha\"\n"
              "  }\n"
              "]");
    EXPECT_EQ(compiler::warningsJson({{"W002", "a<b>&.vel", 3, "Linha maior que 120 caracteres"}}),
              "[\n  {\n    \"code\": \"W002\",\n    \"file\": \"a\\u003cb\\u003e\\u0026.vel\",\n"
              "    \"line\": 3,\n    \"message\": \"Linha maior que 120 caracteres\"\n  }\n]");
}

TEST_F(Linter, WalksInNameOrderAndSkipsBuildDotFoldersLinksAndOtherExtensions) {
    const std::string bad = "let x = 1 \n";
    writeTree(root(), {{"main.vel", bad},
                       {"a/x.vel", bad},
                       {"a-b/x.vel", bad},
                       {"src/m/y.vel", bad},
                       {"src/.vel", bad},              // the name is all extension
                       {"build/out.vel", bad},
                       {"src/m/build/deep.vel", bad},  // skipped at any depth
                       {".git/hooks.vel", bad},
                       {"src/.cache/c.vel", bad},
                       {"src/m/notes.txt", bad},
                       {"src/m/old.vel.bak", bad},
                       {"src/m/UPPER.VEL", bad},
                       {"src/m/velx", bad},
                       {"tests/t_test.vel", bad}});
    ASSERT_EQ(::symlink((root() + "/main.vel").c_str(), (root() + "/src/m/link.vel").c_str()), 0);
    ASSERT_EQ(::symlink((root() + "/src").c_str(), (root() + "/zlinked").c_str()), 0);
    // Order is by name inside each folder, so a/x.vel comes before a-b/x.vel even though '-' sorts
    // below '/' as bytes. A file whose name is only .vel still counts. Build and dot folders at
    // any depth, both symlinks, upper-case .VEL and other endings are skipped.
    EXPECT_EQ(render(Lint(root())),
              "W001 a/x.vel:1\n"
              "W001 a-b/x.vel:1\n"
              "W001 main.vel:1\n"
              "W001 src/.vel:1\n"
              "W001 src/m/y.vel:1\n"
              "W001 tests/t_test.vel:1\n");
}

TEST_F(Linter, RootNamedBuildIsStillWalked) {
    writeTree(root(), {{"build/main.vel", "x \n"}});
    // Only folders named build below the given root are skipped. Paths are relative to that root.
    EXPECT_EQ(render(Lint(root() + "/build")), "W001 main.vel:1\n");
}

TEST_F(Linter, LexerErrorStopsTheLintUnchanged) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string error;
    } cases[] = {
        {"unclosed string after a file with warnings",
         {{"a.vel", "x \n"}, {"b.vel", "fn main() {\n    x = \"oi\n}\n"}, {"c.vel", "y \n"}},
         "2:9: E001 texto sem fechamento"},
        {"byte-order mark is not removed", {{"main.vel", "\xEF\xBB\xBF" "fn main() {}\n"}},
         "1:1: E001 caractere inesperado '\\ufeff'"},
    };
    // Each case uses its own folder. Warnings already found in a.vel are not returned once b.vel
    // fails, and the error text has line and column but no file name.
    for (const auto& c : cases) {
        support::TempDir project("velora-lint-");
        writeTree(project.path(), c.files);
        EXPECT_EQ(lintErrorOf(project.path()), c.error) << c.name;
    }
}

TEST_F(Linter, UnreadableFolderIsAWalkError) {
    // A missing root fails with the lstat message for its path.
    EXPECT_EQ(lintErrorOf(root() + "/missing"), "lstat " + root() + "/missing: no such file or directory");
}

}  // namespace
