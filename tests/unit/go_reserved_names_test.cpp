// Velora names that Go reserves (its keywords and predeclared names, init, _, the
// packages and support functions of the generated file) are written renamed, the same
// way at the declaration, every use and in the files of other modules; imports the Go
// text never names are written blank.
#include <gtest/gtest.h>

#include "gogen/go_names.h"
#include "translate_support.h"

namespace {

using testing_support::errorOf;
using testing_support::TranslationBuild;
using testing_support::TranslationInput;

// The result errorOf gives for a function that does not fail; translations are compared with it so
// the test makes no assumption about how "no error" is spelled.
const std::string kNoError = errorOf([] {});

// The third list holds near misses that must not count as reserved: "types", "ints", "inits" and
// "gox" show that a name must match exactly, not by prefix. "velA" and "__vr_Option_int" look like
// generated names but are not reserved, and the empty name is not reserved either.
TEST(GoReservedNames, TheSet) {
    // Go's keywords and predeclared names (but len and print, velora's own builtins,
    // which no program can declare).
    const char* const go[] = {
        "break", "case", "chan", "const", "continue", "default", "defer", "else", "fallthrough", "for", "func", "go",
        "goto", "if", "import", "interface", "map", "package", "range", "return", "select", "struct", "switch",
        "type", "var", "any", "bool", "byte", "comparable", "complex64", "complex128", "error", "float32",
        "float64", "int", "int8", "int16", "int32", "int64", "rune", "string", "uint", "uint8", "uint16", "uint32",
        "uint64", "uintptr", "true", "false", "iota", "nil", "append", "cap", "clear", "close", "complex", "copy",
        "delete", "imag", "make", "max", "min", "new", "panic", "println", "real", "recover",
    };
    for (const char* name : go) EXPECT_TRUE(compiler::isGoReservedName(name)) << name;
    // What the generated file declares or imports, and the renamed form itself.
    for (const char* name : {"init", "_", "fmt", "sync", "velAssert90dfe325", "velParallel1a", "__vr_n_type"}) {
        EXPECT_TRUE(compiler::isGoReservedName(name)) << name;
    }
    for (const char* name : {"len", "print", "main", "self", "tipo", "Type", "_x", "__vr_Option_int", "velA", "os",
                             "types", "ints", "gox", "inits", ""}) {
        EXPECT_FALSE(compiler::isGoReservedName(name)) << name;
    }
}

// Exactly one leading prefix is removed, so "__vr_n___vr_n_x", a user name that already began with
// the prefix and was renamed once, comes back as "__vr_n_x". The prefix counts only at the start
// of a name, so "a__vr_n_b" stays as written.
TEST(GoReservedNames, VeloraSpellingOfGeneratedText) {
    EXPECT_EQ(compiler::withVeloraNames("[]__vr_n_error"), "[]error");
    EXPECT_EQ(compiler::withVeloraNames("map[string]__vr_n_type"), "map[string]type");
    EXPECT_EQ(compiler::withVeloraNames("__vr_n___vr_n_x"), "__vr_n_x");
    EXPECT_EQ(compiler::withVeloraNames("a__vr_n_b"), "a__vr_n_b");
    EXPECT_EQ(compiler::withVeloraNames("int"), "int");
}

// A module named type, whose public and private functions main.vel reaches.
const TranslationInput kTypeModule = {"pub fn dobro(n: int) -> int {\n    return n * 2\n}\nfn range() {}\n", {},
                                      "src/type/a.vel", "type"};

// Each case translates its first input and may reach the others as modules. It then checks that
// every piece appears verbatim, newlines and parentheses included, in the unformatted Go text, so
// a change to the spacing of the generated text breaks these expectations too.
TEST(GoReservedNames, RenamedWhereverTheNameBecomesGo) {
    const struct {
        const char* name;
        std::vector<TranslationInput> inputs;  // the first one is translated
        std::vector<std::string> pieces;       // each must be in the unformatted Go text
    } cases[] = {
        {"keyword locals",
         {{"fn main() {\n    let type = 1\n    const func = type + 1\n    print(type, func)\n}\n"}},
         {"__vr_n_type := 1\n", "const __vr_n_func = (__vr_n_type + 1)\n",
          "fmt.Println(__vr_n_type, __vr_n_func)\n"}},
        {"a local named like a Go type leaves the type positions alone",
         {{"fn main() {\n    let int = \"x\"\n    let n: int = 2\n    let s: string = int\n    print(n, s)\n}\n"}},
         {"__vr_n_int := \"x\"\n", "var n int = 2\n", "var s string = __vr_n_int\n"}},
        {"init is an ordinary function",
         {{"fn init() -> int {\n    return 1\n}\nfn main() {\n    print(init())\n}\n"}},
         {"func __vr_n_init() int {", "fmt.Println(__vr_n_init())"}},
        {"the blank name, as local, parameter and loop variable",
         {{"fn f(_: int) -> int {\n    return _\n}\nfn main() {\n    let _ = 1\n    for _ in [2] {\n"
           "        print(f(_))\n    }\n    print(_)\n}\n"}},
         {"func f(__vr_n__ int) int {\nreturn __vr_n__\n", "__vr_n__ := 1\n",
          "for _, __vr_n__ := range []int{2} {", "fmt.Println(f(__vr_n__))"}},
        {"a local named fmt beside print",
         {{"let fmt = \"a\"\nprint(fmt)\n"}},
         {"package main\nimport \"fmt\"\n", "__vr_n_fmt := \"a\"\n", "fmt.Println(__vr_n_fmt)"}},
        {"a record named error in types and constructions",
         {{"struct error {\n    msg: string\n}\nfn falha(e: error) -> error {\n    return error(e.msg)\n}\n"
           "fn lista(xs: []error, m: map[string]error) {}\nfn main() {}\n"}},
         {"type __vr_n_error struct {\nMsg string `json:\"msg\"`\n}", "func falha(e __vr_n_error) __vr_n_error {",
          "return __vr_n_error{e.Msg}", "func lista(xs []__vr_n_error, m map[string]__vr_n_error) "}},
        {"a class named nil with a method named go",
         {{"class nil {\n    n: int\n\n    fn go() {}\n}\nfn main() {\n    let x = nil(1)\n    x.go()\n}\n"}},
         {"type __vr_n_nil struct {", "func (self *__vr_n_nil) Go() ", "x := __vr_n_nil{1}", "x.Go()"}},
        {"enum and const",
         {{"enum chan { A, B }\nconst nil = 0\nfn main() {\n    let c: chan = chan.B\n    print(c, nil)\n}\n"}},
         {"type __vr_n_chan int", "const __vr_n_nil = 0", "var c __vr_n_chan = __vr_n_chan(1)",
          "fmt.Println(c, __vr_n_nil)"}},
        {"a module named type imported by main",
         {{"fn main() {\n    print(type.dobro(2))\n}\n", {"app.type"}}, kTypeModule},
         {"import __vr_n_type \"velapp/src/type\"\n", "fmt.Println(__vr_n_type.Dobro(2))"}},
        {"the file of a module named type",
         {kTypeModule},
         {"package __vr_n_type\n", "func Dobro(n int) int {", "func __vr_n_range() "}},
        {"a placeholder", {{"let range = 3\nprint(f\"n={range}\")\n"}},
         {"__vr_n_range := 3\n", "fmt.Println(fmt.Sprintf(\"n=%v\", __vr_n_range))"}},
        {"a local hiding a public function of the module",
         {{"pub fn type() {}\npub fn f() {\n    let type = 1\n    print(type)\n    g()\n}\nfn g() {\n    type()\n}\n",
           {}, "src/m/a.vel", "m"}},
         {"func Type() ", "__vr_n_type := 1\n", "fmt.Println(__vr_n_type)", "Type()\n"}},
        {"names of the generated helpers and of the renamed form",
         {{"fn velAssert90dfe325() {}\nfn main() {\n    let __vr_n_x = 1\n    assert(__vr_n_x == 1, \"x\")\n"
           "    velAssert90dfe325()\n}\n"}},
         {"func __vr_n_velAssert90dfe325() ", "__vr_n___vr_n_x := 1\n",
          "velAssert90dfe325((__vr_n___vr_n_x == 1), \"x\")", "__vr_n_velAssert90dfe325()\n",
          "func velAssert90dfe325(ok bool"}},
        {"ordinary names, len and fields are untouched",
         {{"struct P {\n    type: string\n}\nfn main() {\n    let tipo = [1]\n    let p = P(\"a\")\n"
           "    print(len(tipo), p.type)\n}\n"}},
         {"Type string `json:\"type\"`", "tipo := []int{1}\n", "fmt.Println(len(tipo), p.Type)"}},
    };
    for (const auto& c : cases) {
        std::string go;
        // errorOf catches a translation failure so that it shows up as a mismatch against
        // kNoError, labelled with the case name, instead of aborting the test binary.
        const std::string error = errorOf([&] { go = TranslationBuild::specialized(c.inputs).unformatted(0); });
        // ASSERT returns from the whole test, so the first case that fails to translate also skips
        // every later case.
        ASSERT_EQ(error, kNoError) << c.name;
        for (const std::string& piece : c.pieces) {
            // On failure the message prints the missing piece and the whole Go text, so the actual
            // spelling can be compared by eye.
            EXPECT_NE(go.find(piece), std::string::npos) << c.name << ": no\n" << piece << "\nin\n" << go;
        }
    }
}

TEST(GoReservedNames, MessagesQuoteTheVeloraName) {
    EXPECT_EQ(errorOf([] { TranslationBuild({{"struct error {\n    m: string\n}\nlet e: []error = 1\n"}}).unformatted(); }),
              "main.vel:4: E003 tipo incompatível: esperado []error, recebido int");
}

// Go refuses an import that its file does not use; such an import is written blank.
TEST(GoReservedNames, UnusedImportsAreBlank) {
    // cart and kTypeModule are passed to every build below, so any case can import app.shop.cart
    // or app.type whether or not it uses them.
    const TranslationInput cart = {"pub fn total() -> int {\n    return 1\n}\n", {}, "src/shop/cart/a.vel", "shop/cart"};
    const struct {
        const char* name;
        TranslationInput input;
        std::string header;
    } cases[] = {
        {"unused standard module", {"fn main() {}\n", {"json"}}, "package main\nimport _ \"velapp/stdlib/json\"\n"},
        {"used standard module", {"fn main() {\n    print(json.encode(1))\n}\n", {"json"}},
         "package main\nimport \"fmt\"\nimport json \"velapp/stdlib/json\"\n"},
        {"standard module used only in a type", {"fn f(r: http.Request) {}\nfn main() {}\n", {"http"}},
         "package main\nimport http \"velapp/stdlib/http\"\n"},
        {"the connection type", {"fn f(c: postgres.Connection) {}\nfn main() {}\n", {"postgres"}},
         "package main\nimport postgres \"velapp/stdlib/postgres\"\n"},
        {"unused project module beside a used one",
         {"fn main() {\n    let n = cart.total()\n}\n", {"app.shop.cart", "env"}},
         "package main\nimport _ \"velapp/stdlib/env\"\nimport cart \"velapp/src/shop/cart\"\n"},
        {"unused project module", {"fn main() {}\n", {"app.shop.cart"}},
         "package main\nimport _ \"velapp/src/shop/cart\"\n"},
        {"project module named like a Go keyword, unused", {"fn main() {}\n", {"app.type"}},
         "package main\nimport _ \"velapp/src/type\"\n"},
    };
    for (const auto& c : cases) {
        std::string go;
        // Only the first input, index 0, is translated; the two modules only make the imports
        // resolvable.
        const std::string error = errorOf([&] { go = TranslationBuild({c.input, cart, kTypeModule}).unformatted(0); });
        ASSERT_EQ(error, kNoError) << c.name;
        // Only the start of the file is compared, so the header must come first and keep its
        // import order. The expectations also show that "fmt" appears only when print is used, and
        // that a blank import is placed before the named project import.
        EXPECT_EQ(go.substr(0, c.header.size()), c.header) << c.name << "\n" << go;
    }
}

}  // namespace
