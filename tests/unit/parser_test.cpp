/*
 * Tests compiler::Parse by comparing a compact shape of the tree, from testing_support::treeShape,
 * or the text of the support::Error it throws, against expected strings. The tables cover
 * statement and expression forms, operator precedence, line marks, error positions and keyword
 * look-alikes. One table checks that results do not depend on where the parser's lexing chunks
 * split the source. treeJson is checked for the fields it leaves out and for how it escapes text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "support/error.h"
#include "syntax/parser.h"
#include "syntax/token.h"
#include "tree_shape.h"

namespace {

using compiler::Node;
using compiler::Parse;

// The shape of the program's statements.
std::string parsed(std::string_view source) {
    // Top-level statements are joined with single spaces, so one expected string can hold several
    // statements.
    const Node program = Parse(source);
    std::string out;
    for (const Node& child : program.Children) {
        if (!out.empty()) out += " ";
        out += testing_support::treeShape(child);
    }
    return out;
}

// Returns "no error" when parsing succeeds, so an expected error that never comes shows up as a
// mismatch.
std::string errorOf(std::string_view source) {
    try {
        Parse(source);
    } catch (const support::Error& e) {
        return std::string(e.text());
    }
    return "no error";
}

// Shared by both tables: expected is a shape for Shapes and an error text for Errors.
struct Case {
    const char* name;
    const char* source;
    const char* expected;
};

// A shape reads kind=value(children), and @n marks a line number. An assignment's value is its
// operator, which gives "assign==" for "=". In "x = 1 + 2 * 3 - 4", the minus is the root and its
// left side holds the plus, which shows that * binds tighter and that + and - group to the left.
TEST(Parser, Shapes) {
    const Case cases[] = {
        {"function", "fn soma(a: int, b: int) -> int { return a + b }",
         "fn=soma(param=a(type=int) param=b(type=int) result(type=int) "
         "block(return(binary=+(name=a name=b))))"},
        {"public empty", "pub fn f() {}", "fn=pub f(block)"},
        {"generic with constraint", "fn f[T: Printable](x: T) {}",
         "fn=f(generic=T(constraint=Printable) param=x(type=T) block)"},
        {"array type and list", "let a: [4]int = [1, 2, 3, 4]",
         "let=a(type=[4](type=int) list(literal=1 literal=2 literal=3 literal=4))"},
        {"largest array", "let a: [65536]int = x", "let=a(type=[65536](type=int) name=x)"},
        {"precedence", "x = 1 + 2 * 3 - 4",
         "assign==(name=x binary=-(binary=+(literal=1 binary=*(literal=2 literal=3)) literal=4))"},
        {"unary binds below postfix", "-a.b(x)",
         "expr(unary=-(call(member=b(name=a) name=x)))"},
        {"unary binds above binary", "!a == b", "expr(binary===(unary=!(name=a) name=b))"},
        {"logic", "a || b && c == d < e % f",
         "expr(binary=||(name=a binary=&&(name=b binary===(name=c binary=<(name=d "
         "binary=%(name=e name=f))))))"},
        {"left associative", "a - b - c", "expr(binary=-(binary=-(name=a name=b) name=c))"},
        {"parentheses", "(a + b) * c", "expr(binary=*(binary=+(name=a name=b) name=c))"},
        {"else on the brace line", "if a {\n} else if b {\n} else {\n}",
         "if(name=a block if@2(name=b@2 block@2 block@3))"},
        {"statements separated by semicolons", "x = 1; y = 2", "assign==(name=x literal=1) assign==(name=y literal=2)"},
        {"compound assignment", "t.n += 1", "assign=+=(member=n(name=t) literal=1)"},
        {"enum on one line", "enum Cor { Vermelho, Verde }", "enum=Cor(variant=Vermelho variant=Verde)"},
        {"enum one per line", "enum Cor {\n  Vermelho\n  Verde,\n}",
         "enum=Cor(variant=Vermelho@2 variant=Verde@3)"},
        {"enum as a name", "enum = 3", "assign==(name=enum literal=3)"},
        {"interface", "interface Printable {\n  fn show(x: int) -> string\n  fn reset()\n}",
         "interface=Printable(signature=show@2(param=x(type=int@2) result(type=string@2)) signature=reset@3)"},
        {"interface as a name", "interface.x()", "expr(call(member=x(name=interface)))"},
        {"class with method", "class P {\n  x: int\n  fn get() -> int { return self.x }\n}",
         "class=P(field=x@2(type=int@2) method=get@3(result@3(type=int@3) block@3(return@3(member=x@3(name=self@3)))))"},
        {"struct", "struct S { a: []string; b: map[string]Option[int] }",
         "struct=S(field=a(type=[](type=string)) field=b(type=map(type=string type=Option(type=int))))"},
        {"qualified and result types", "fn f(u: models.User) -> Result[int] {}",
         "fn=f(param=u(type=models.User) result(type=Result(type=int)) block)"},
        {"return without value", "fn f() { return }", "fn=f(block(return))"},
        {"loops", "for x in xs { break }\nwhile true { continue }",
         "for=x(name=xs block(break)) while@2(literal=true@2 block@2(continue@2))"},
        {"const", "const PI: float = 3.14", "const=PI(type=float literal=3.14)"},
        {"multi-line call with trailing comma", "f(\n  1,\n  \"a\",\n)",
         "expr(call(name=f literal=1@2 literal=\"a\"@3))"},
        {"parameters on lines", "fn f(\n  a: int,\n  b: int,\n) {}",
         "fn=f(param=a(type=int@2) param=b(type=int@3) block@4)"},
        {"map literal", "m = {\n  \"a\": 1,\n  \"b\": [2],\n}",
         "assign==(name=m map(pair(literal=\"a\"@2 literal=1@2) pair(literal=\"b\"@3 list@3(literal=2@3))))"},
        {"empty literals", "x = {}\ny = []", "assign==(name=x map) assign==@2(name=y@2 list@2)"},
        {"index", "a[i + 1][0]", "expr(index(index(name=a binary=+(name=i literal=1)) literal=0))"},
        {"interpolation", "print(f\"x = {x}\")", "expr(call(name=print interpolation=\"x = {x}\"))"},
        {"f as a name", "f(1)", "expr(call(name=f literal=1))"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parsed(c.source), c.expected) << c.name;
    }
}

// Errors read "line:column: code message". E001 comes from the lexer and E002 from the parser,
// which quotes the token it found, with a newline shown as \n and the end of input as <EOF>. In "x
// = 1 y = 2", y is at column 7.
TEST(Parser, Errors) {
    const Case cases[] = {
        {"two type parameters", "fn f[T, U]() {}", "1:7: E002 esperado ] (encontrado \",\")"},
        {"array size zero", "let a: [0]int = x", "1:10: E002 tamanho de array inválido (1..65536) (encontrado \"]\")"},
        {"array size too large", "let a: [65537]int = x",
         "1:14: E002 tamanho de array inválido (1..65536) (encontrado \"]\")"},
        {"array size with a leading zero", "let a: [04]int = x",
         "1:11: E002 tamanho de array inválido (1..65536) (encontrado \"]\")"},
        {"else on the next line", "if a {\n}\nelse {\n}", "3:1: E002 esperado identificador (encontrado \"else\")"},
        {"two statements on a line", "x = 1 y = 2", "1:7: E002 esperado fim de instrução (encontrado \"y\")"},
        {"block not closed", "fn f() {\n  x = 1\n", "3:1: E002 bloco sem fechamento (encontrado \"<EOF>\")"},
        {"operator at line end", "x = 1 +\n2", "1:8: E002 esperado identificador (encontrado \"\\n\")"},
        {"brace on the next line", "fn f()\n{}", "1:7: E002 esperado { (encontrado \"\\n\")"},
        {"keyword as a name", "let fn = 1", "1:5: E002 esperado identificador (encontrado \"fn\")"},
        {"method in a struct", "struct S {\n  fn f() {}\n}", "2:3: E002 esperado identificador (encontrado \"fn\")"},
        {"pub method", "class C {\n  pub fn f() {}\n}", "2:3: E002 esperado identificador (encontrado \"pub\")"},
        {"missing in", "for x of xs {}", "1:7: E002 esperado in (encontrado \"of\")"},
        {"missing equals", "let x 1", "1:7: E002 esperado = (encontrado \"1\")"},
        {"missing colon in map", "m = {\"a\" 1}", "1:10: E002 esperado : (encontrado \"1\")"},
        {"missing paren", "f(1 2)", "1:5: E002 esperado ) (encontrado \"2\")"},
        {"missing bracket", "a[1", "1:4: E002 esperado ] (encontrado \"<EOF>\")"},
        {"import in code", "x = 1\nimport http", "2:1: E002 esperado identificador (encontrado \"import\")"},
        {"interface without fn", "interface I {\n  show()\n}", "2:3: E002 esperado fn (encontrado \"show\")"},
        {"lexer error passes unchanged", "x = #", "1:5: E001 caractere inesperado '#'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(c.source), c.expected) << c.name;
    }
}

// Words that share a keyword's length or first letters, and names that start with
// a letter beyond ASCII, are plain names; only the keywords themselves are refused.
TEST(Parser, KeywordLookalikes) {
    // iff and fnord start with keyword letters, and élan and módulo start with a non-ASCII letter.
    // All are parsed as names.
    EXPECT_EQ(parsed("iff + fnord * élan - módulo"),
              "expr(binary=-(binary=+(name=iff binary=*(name=fnord name=élan)) name=módulo))");
    EXPECT_EQ(parsed("let lets = f(fn_, imports, classe)"),
              "let=lets(call(name=f name=fn_ name=imports name=classe))");
    EXPECT_EQ(parsed("forx = whilee"), "assign==(name=forx name=whilee)");
    // module and continue are keywords, so they are refused where a name is expected.
    EXPECT_EQ(errorOf("let module = 1"), "1:5: E002 esperado identificador (encontrado \"module\")");
    EXPECT_EQ(errorOf("x = continue"), "1:5: E002 esperado identificador (encontrado \"continue\")");
}

// The parser lexes in chunks of compiler::kParserChunkBytes; errors and lookahead
// behave the same whichever side of a chunk boundary they fall on.
TEST(Parser, AcrossLexingChunks) {
    // expected starts at the column, after the line number, because the line number depends on how
    // much filler is added.
    struct ChunkCase {
        const char* name;
        const char* head;  // before the filler
        const char* tail;  // after it
        int tailLine;      // the line of the error within the tail
        const char* expected;
    };
    // The first row expects the '#' on the tail's second line to be reported, even though the
    // head's ")" is an earlier syntax error.
    const ChunkCase cases[] = {
        {"a lexical error in a later chunk comes before an earlier syntax error", "x = )\n", "y = 1\n  #\n", 2,
         ":3: E001 caractere inesperado '#'"},
        {"an unclosed text in a later chunk too", "fn (\n", "\"abc\n", 1, ":1: E001 texto sem fechamento"},
        {"a syntax error in a later chunk", "", "x = 1 +\n", 1, ":8: E002 esperado identificador (encontrado \"\\n\")"},
        {"the end of the text in a later chunk", "fn f() {\n", "x = 1\n", 2,
         ":1: E002 bloco sem fechamento (encontrado \"<EOF>\")"},
        {"lookahead past a boundary", "", "enum E { A }\nx = f\"a\"\nlet l: []int = [1]\nx = (", 4,
         ":6: E002 esperado identificador (encontrado \"<EOF>\")"},
    };
    for (const ChunkCase& c : cases) {
        // Filler lines of 16 bytes place the boundary anywhere from the end of the
        // filler to the end of the tail.
        for (std::size_t extra = 0; extra < 16; ++extra) {
            std::string source = c.head;
            // Each filler line is 16 bytes. With extra 0 the filler is about 128 bytes short of
            // kParserChunkBytes, and with extra 15 it is about 112 bytes past it. In 16-byte
            // steps, the boundary moves from inside the tail back into the filler.
            const std::size_t lines = compiler::kParserChunkBytes / 16 - 8 + extra;
            for (std::size_t i = 0; i < lines; ++i) source += "// filler lines\n";
            source += c.tail;
            // The error line is the head's newlines plus the filler lines plus the line within the
            // tail. In the first row that is 1 + lines + 2, the tail line that holds the '#'.
            const auto headLines = static_cast<std::size_t>(std::count(c.head, c.head + std::strlen(c.head), '\n'));
            const std::size_t line = headLines + lines + static_cast<std::size_t>(c.tailLine);
            EXPECT_EQ(errorOf(source), std::to_string(line) + c.expected) << c.name << ", " << extra;
        }
    }
}

TEST(TreeJson, OmitsEmptyValuesAndChildren) {
    EXPECT_EQ(compiler::treeJson(Parse("")), "{\n  \"Kind\": \"program\",\n  \"Line\": 1\n}");
    EXPECT_EQ(compiler::treeJson(Parse("\nx = a < b")),
              "{\n"
              "  \"Kind\": \"program\",\n"
              "  \"Line\": 1,\n"
              "  \"Children\": [\n"
              "    {\n"
              "      \"Kind\": \"assign\",\n"
              "      \"Value\": \"=\",\n"
              "      \"Line\": 2,\n"
              "      \"Children\": [\n"
              "        {\n          \"Kind\": \"name\",\n          \"Value\": \"x\",\n          \"Line\": 2\n        },\n"
              "        {\n          \"Kind\": \"binary\",\n          \"Value\": \"\\u003c\",\n          \"Line\": 2,\n"
              "          \"Children\": [\n"
              "            {\n              \"Kind\": \"name\",\n              \"Value\": \"a\",\n              \"Line\": 2\n            },\n"
              "            {\n              \"Kind\": \"name\",\n              \"Value\": \"b\",\n              \"Line\": 2\n            }\n"
              "          ]\n"
              "        }\n"
              "      ]\n"
              "    }\n"
              "  ]\n"
              "}");
}

}  // namespace
