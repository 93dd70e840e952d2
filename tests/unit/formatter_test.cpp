/*
 * Checks FormatIndent, which re-indents each line of source text by bracket depth without parsing
 * it. kCases pairs inputs with exact expected outputs and drives two tests: one compares each
 * result, the other formats each result again and expects it back unchanged. A third test feeds
 * unbalanced brackets and lexer faults and expects the thrown support::Error text, prefixed with
 * the line where there is one.
 */
#include "syntax/formatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/error.h"

namespace {

using compiler::FormatIndent;

// Returns the text of the support::Error that FormatIndent throws, or "<no error>" when it returns
// normally, so an accepted input fails the comparison with a readable value. Other exception types
// are not caught.
std::string errorOf(std::string_view text) {
    try {
        FormatIndent(text);
    } catch (const support::Error& e) {
        return std::string(e.text());
    }
    return "<no error>";
}

// One table row: `name` labels a failure, `before` goes into FormatIndent, and `after` is the
// whole expected text, final line break included.
struct FormatCase {
    const char* name;
    std::string before;
    std::string after;
};

// The sources the project templates write; they must already be canonical.
const std::vector<std::string> kTemplateSources = {
    "fn main() {\n    print(\"Olá, Velora!\")\n}\n",
    "import http\n\nfn hello() -> string {\n    return \"Olá, Velora!\"\n}\n\nfn main() {\n"
    "    let server = http.server()\n    server.get(\"/\", hello)\n    server.listen(8080)\n}\n",
};

// Each line is indented four spaces per level of the depth left after its leading closers. For
// example, in "f(g([\n1\n]))" the second line stands at depth 3, giving 12 spaces. The third line
// starts with "]))", which brings it back to 0. All bracket kinds share one count, and brackets
// inside strings or comments are not counted.
const std::vector<FormatCase> kCases = {
    {"list literal opened on one line and closed on the next",
     "fn main() {\nlet xs = [1, 2,\n3, 4]\n}\n",
     "fn main() {\n    let xs = [1, 2,\n        3, 4]\n}\n"},
    {"else line stands at the depth of its if",
     "fn f(a: int) {\nif a > 1 {\nprint(a)\n} else {\nprint(0)\n}\n}\n",
     "fn f(a: int) {\n    if a > 1 {\n        print(a)\n    } else {\n        print(0)\n    }\n}\n"},
    {"several leading closers outdent by their number",
     "f(g([\n1\n]))\n", "f(g([\n            1\n]))\n"},
    {"closer after other tokens does not outdent its own line",
     "x = (\n1)\n", "x = (\n    1)\n"},
    {"bracket kinds are counted together", "a(\n]\n", "a(\n]\n"},
    {"crlf line ends and byte-order mark are dropped",
     "\xEF\xBB\xBF" "fn main() {\r\n    print(1)\r\n}\r\n", "fn main() {\n    print(1)\n}\n"},
    {"byte-order mark alone is an empty file", "\xEF\xBB\xBF", "\n"},
    {"lone carriage return inside a line stays", "a\rb\n", "a\rb\n"},
    {"tab indentation becomes four spaces per level",
     "fn main() {\n\tif x {\n\t\tprint(x)\n\t}\n}\n",
     "fn main() {\n    if x {\n        print(x)\n    }\n}\n"},
    {"tabs inside a line stay", "fn main() {\nlet a\t=  1\n}\n", "fn main() {\n    let a\t=  1\n}\n"},
    {"trailing white space and unicode spaces are trimmed",
     "fn main() {  \n\xC2\xA0 print(1)\t \n}\n", "fn main() {\n    print(1)\n}\n"},
    {"three trailing blank lines disappear", "fn main() {\n}\n\n\n\n", "fn main() {\n}\n"},
    {"blank lines inside keep no indentation", "fn main() {\n\n   \nprint(1)\n}\n",
     "fn main() {\n\n\n    print(1)\n}\n"},
    {"missing final line break is added", "fn main() {\n}", "fn main() {\n}\n"},
    {"empty file becomes one line break", "", "\n"},
    {"all-blank file becomes one line break", " \n\t\n\r\n", "\n"},
    {"brace inside a string does not indent", "fn main() {\nprint(\"{\")\nprint(\"x\")\n}\n",
     "fn main() {\n    print(\"{\")\n    print(\"x\")\n}\n"},
    {"closing brace inside a string does not outdent", "fn main() {\n\"}\" + a\n}\n",
     "fn main() {\n    \"}\" + a\n}\n"},
    {"brace inside a comment does not count", "fn main() { // }\nprint(1) // {\n}\n",
     "fn main() { // }\n    print(1) // {\n}\n"},
    {"line holding only a comment", "fn main() {\n// }\n}\n", "fn main() {\n    // }\n}\n"},
    {"text that does not parse still formats", "fn fn ( {\nlet\n) }\n", "fn fn ( {\n        let\n) }\n"},
    {"canonical text is unchanged", kTemplateSources[1], kTemplateSources[1]},
    // Indentation stops growing at 32 levels, so deep text grows linearly when formatted.
    {"levels beyond 32 stand at 32", std::string(34, '{') + "\nx\n" + std::string(34, '}') + "\n",
     std::string(34, '{') + "\n" + std::string(32 * 4, ' ') + "x\n" + std::string(34, '}') + "\n"},
    {"lines closing back below 32 indent again",
     "a{\n" + std::string(40, '{') + "\n}}}}}}}}}\ny\n" + std::string(31, '}') + "\n}\n",
     "a{\n    " + std::string(40, '{') + "\n" + std::string(32 * 4, ' ') + "}}}}}}}}}\n" + std::string(32 * 4, ' ') +
         "y\n    " + std::string(31, '}') + "\n}\n"},
};

// Whole strings are compared, so one space or line break out of place fails the row, and `c.name`
// says which one.
TEST(FormatIndent, IndentsByBracketDepth) {
    for (const FormatCase& c : kCases) EXPECT_EQ(FormatIndent(c.before), c.after) << c.name;
}

// Formatting formatted text must change nothing, or fmt would rewrite files on every run. The last
// loop asks more of the template sources: their text must already be the formatted text.
TEST(FormatIndent, FormattingFormattedTextChangesNothing) {
    std::vector<std::string> inputs;
    for (const FormatCase& c : kCases) inputs.push_back(c.before);
    inputs.insert(inputs.end(), kTemplateSources.begin(), kTemplateSources.end());
    for (const std::string& input : inputs) {
        const std::string once = FormatIndent(input);
        EXPECT_EQ(FormatIndent(once), once) << input;
    }
    for (const std::string& source : kTemplateSources) EXPECT_EQ(FormatIndent(source), source);
}

// A lexer fault's column counts within the trimmed line, so the unclosed string counts from
// "print" and not from the four spaces before it. The last row shows that a lexer fault on a line
// is reported ahead of that line's bracket imbalance.
TEST(FormatIndent, ErrorsNameTheLine) {
    const struct {
        const char* name;
        std::string text;
        std::string error;
    } cases[] = {
        {"closer at depth zero", "fn main() {\n}\n)\n", "linha 3: delimitadores desequilibrados"},
        {"leading closers beyond the depth", "f(\n))\n", "linha 2: delimitadores desequilibrados"},
        {"closer later in the line goes below zero", "a) (\n", "linha 1: delimitadores desequilibrados"},
        {"closer and opener on one line at depth zero", "}{ x\n", "linha 1: delimitadores desequilibrados"},
        {"unclosed brace at the end", "fn main() {\nprint(1)\n", "delimitadores desequilibrados"},
        {"unclosed string, column in the trimmed line", "fn main() {\n    print(\"oi)\n}\n",
         "linha 2: 1:7: E001 texto sem fechamento"},
        {"unexpected character", "\n\nx = 1 # nota\n", "linha 3: 1:7: E001 caractere inesperado '#'"},
        {"invalid escape", "let s = \"\\q\"\n", "linha 1: 1:9: E001 texto inválido"},
        {"second byte-order mark is not white space", "\xEF\xBB\xBF\xEF\xBB\xBF" "fn main() {}\n",
         "linha 1: 1:1: E001 caractere inesperado '\\ufeff'"},
        {"lexer error is reported before the depth of the line", ") #\n",
         "linha 1: 1:3: E001 caractere inesperado '#'"},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.text), c.error) << c.name;
}

}  // namespace
