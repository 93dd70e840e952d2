/*
 * Tests the reader that turns one source file into a Source: the fixture writes a file into a
 * fresh temporary folder, Read parses it against the module name the caller expects, and each test
 * checks Body, Tree, Imports, Exports and Module, or the text of the support::Error that Read
 * throws. Header lines (module and import) become empty lines in Body rather than being removed,
 * so every later line keeps its number. The last test checks the line matchers alone, which decide
 * whether a line has header shape at all.
 */
#include <gtest/gtest.h>

#include "fixture_tree.h"
#include "support/error.h"
#include "syntax/header_patterns.h"
#include "syntax/source.h"

namespace {

using compiler::Read;
using testing_support::writeTree;

class SourceRead : public ::testing::Test {
protected:
    support::TempDir temp{"velora-unit-"};
    std::string path(const std::string& name) const { return temp.path() + "/" + name; }

    // Writes content as f.vel and reads it expecting module `expected`, so a case compares the
    // error as plain text; the marker "no error" stands for a successful read, and each call
    // rewrites the same file.
    std::string errorOf(const std::string& content, std::string_view expected = "main") {
        writeTree(temp.path(), {{"f.vel", content}});
        try {
            Read(path("f.vel"), expected);
        } catch (const support::Error& e) {
            return std::string(e.text());
        }
        return "no error";
    }
};

// A UTF-8 byte order mark and CRLF line ends must leave no trace: both files give the same Body
// and tree, and CRLF lines are counted like LF lines.
TEST_F(SourceRead, ByteOrderMarkAndCrlfReadTheSame) {
    writeTree(temp.path(), {{"plain.vel", "import http\n\nfn main() {\n    x = 1\n}\n"},
                            {"marked.vel", "\xEF\xBB\xBFimport http\r\n\r\nfn main() {\r\n    x = 1\r\n}\r\n"}});
    const compiler::Source plain = Read(path("plain.vel"), "main");
    const compiler::Source marked = Read(path("marked.vel"), "main");
    // The import line keeps only its newline, which is why the body starts with two line ends.
    EXPECT_EQ(plain.Body, "\n\nfn main() {\n    x = 1\n}\n");
    EXPECT_EQ(marked.Body, plain.Body);
    EXPECT_EQ(compiler::treeJson(marked.Tree), compiler::treeJson(plain.Tree));
    EXPECT_EQ(marked.Tree.Children.at(0).Children.at(0).Children.at(0).Line, 4);
    EXPECT_EQ(marked.Imports, std::vector<std::string>{"http"});
}

TEST_F(SourceRead, HeadersAndExports) {
    writeTree(temp.path(),
              {{"user.vel",
                "// usuários\nimport json\n  module user   // cabeçalho\n\nimport app.models.base\n"
                "pub fn soma() {}\nfn ajuda() {}\npub fn ágil() {}\npub fn soma() {}\n"
                "let s = \"import x // y\"\n"}});
    const compiler::Source source = Read(path("user.vel"), "user");
    // The import inside the string literal on the last line is no header, while the module line
    // with leading spaces and a trailing comment still counts as one.
    EXPECT_EQ(source.Imports, (std::vector<std::string>{"json", "app.models.base"}));
    EXPECT_EQ(source.Body,
              "// usuários\n\n\n\n\npub fn soma() {}\nfn ajuda() {}\npub fn ágil() {}\npub fn soma() {}\n"
              "let s = \"import x // y\"\n");
    // Only pub functions are exported, keyed by their name with the first letter upper-cased,
    // including the non-ASCII Á; the repeated soma leaves one entry, and ajuda, which is not pub,
    // leaves none.
    const std::map<std::string, std::string> exports = {{"soma", "Soma"}, {"ágil", "Ágil"}};
    EXPECT_EQ(source.Exports, exports);
    EXPECT_EQ(source.Module, "main");  // the caller sets the key of a module file
}

TEST_F(SourceRead, HeaderErrors) {
    struct Case {
        std::string content;
        std::string expected;
        std::string error;
    };
    const std::string f = path("f.vel");
    // Header errors name the file and line: a wrong module name, a second module header, or a
    // header after code. Comments and blank lines between imports are not code, but a line with a
    // string containing // is. A non-main expected module with no header gets an error without a
    // line. Lexer and parser errors add a column and a code.
    const Case cases[] = {
        {"module main\nfn main() {}\n", "main", "no error"},
        {"module app\nfn main() {}\n", "main", f + ":1: módulo esperado: main"},
        {"import http\nmodule user\nmodule user\n", "user", f + ":3: módulo esperado: user"},
        {"fn f() {}\nmodule user\n", "user", f + ":2: módulo esperado: user"},
        {"import a\n\n// nota\nimport b\nx = 1\nimport c\n", "main",
         f + ":6: importações devem vir antes do código"},
        {"let s = \"a // b\"\nimport c\n", "main", f + ":2: importações devem vir antes do código"},
        {"fn f() {}\n", "user", f + ": declare module user"},
        {"module user\nfn f( {}\n", "user", f + ":2:7: E002 esperado identificador (encontrado \"{\")"},
        {"x = #\n", "main", f + ":1:5: E001 caractere inesperado '#'"},
        // Not header-shaped: an upper-case name, a missing space, extra words.
        {"import Http\n", "main", f + ":1:1: E002 esperado identificador (encontrado \"import\")"},
        {"moduleuser\n", "main", "no error"},
        // Headers may follow any white space, not only ASCII spaces.
        {"x = 1\n\timport c\n", "main", f + ":2: importações devem vir antes do código"},
        {"x = 1\n\u00a0import c\n", "main", f + ":2: importações devem vir antes do código"},
        {"\vmodule user\nfn f() {}\n", "user", "no error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(c.content, c.expected), c.error) << c.content;
    }
}

// matchModuleHeader accepts spaces and tabs before the keyword, several spaces after it, and
// trailing white space including \r; app..x matches because this layer checks shape only.
TEST(HeaderPatterns, MatchExactly) {
    using compiler::matchImportLine;
    using compiler::matchModuleHeader;
    EXPECT_EQ(matchModuleHeader(" \tmodule  user_2 \r"), "user_2");
    EXPECT_EQ(matchImportLine("import app.models.user"), "app.models.user");
    EXPECT_EQ(matchImportLine("import app..x"), "app..x");  // rejected later as a module name
    for (std::string_view line : {"module", "module ", "module 2x", "module User", "module a b",
                                  "modulex", "module\va", "import .x", "import a-b", "imports a"}) {
        // Each line must fail both matchers; module\va shows that a vertical tab between keyword
        // and name does not count, though HeaderErrors accepts one before the keyword.
        EXPECT_FALSE(matchModuleHeader(line) || matchImportLine(line)) << line;
    }
    // A module part must be non-empty and may not begin with an underscore, while digits after the
    // first character are fine.
    EXPECT_TRUE(compiler::isModulePart("a_1"));
    EXPECT_FALSE(compiler::isModulePart(""));
    EXPECT_FALSE(compiler::isModulePart("_a"));
}

}  // namespace
