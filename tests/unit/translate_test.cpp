/*
 * Tests of the Go translation, driven through TranslationBuild. Each case writes Velora source
 * text, translates the first input and compares either the unformatted Go text, a Portuguese error
 * message, or the body of main cut out by mainBody. The second input, kCart, supplies the project
 * module shop/cart that an import of app.shop.cart resolves to. The cases cover the order of file-
 * and node-level messages, the fused and separate check walks, statement and f-string translation,
 * literal typing, whole-file assembly with imports and support functions, generic specialisation
 * and the wrapping of formatter errors.
 */
#include "gogen/translate.h"

#include <gtest/gtest.h>

#include "platform/process.h"
#include "translate_support.h"

namespace {

using testing_support::errorOf;
using testing_support::TranslationBuild;
using testing_support::TranslationInput;

// A project module shop/cart with one public and one private function.
const TranslationInput kCart = {"fn segredo() {}\npub fn total() -> int {\n    return 1\n}\n", {},
                                "src/shop/cart/cart.vel", "shop/cart"};

// Builds every input but translates only index 0, so later inputs serve only as modules that it
// may import.
std::string unformatted(const std::vector<TranslationInput>& inputs) {
    return TranslationBuild(inputs).unformatted(0);
}

// The Go statements of the body of main for `statements` standing in `fn main`,
// after `declarations` at the top level.
std::string mainBody(const std::string& statements, const std::string& declarations = "",
                     const std::vector<std::string>& imports = {}) {
    // kCart always comes second, so any statement may call cart.total() once the caller passes
    // app.shop.cart among the imports.
    const std::string text =
        unformatted({{declarations + "fn main() {\n" + statements + "\n}\n", imports}, kCart});
    // The translation writes two spaces between the parameter list and the brace when a function
    // has no result. The search has to match that exactly.
    const std::string opening = "func main()  {\n";
    const std::size_t start = text.find(opening);
    const std::size_t end = text.rfind("\n}\n");
    // When main cannot be found, the whole text is returned with a marker, so the failing
    // expectation shows what was produced.
    if (start == std::string::npos || end == std::string::npos || end < start) return "<no main in>\n" + text;
    return text.substr(start + opening.size(), end - start - opening.size());
}

// The name labels a failure, and error is the exact text errorOf returns. An "ok" error would
// assert that translation succeeds.
struct MessageCase {
    const char* name;
    std::vector<TranslationInput> inputs;  // the first one is translated
    std::string error;
};

void expectMessages(const std::vector<MessageCase>& cases) {
    for (const MessageCase& c : cases) {
        EXPECT_EQ(errorOf([&] { unformatted(c.inputs); }), c.error) << c.name;
    }
}

// Taken together, the cases fix the order of file-level checks: imports first, then duplicate
// functions, then the rules for main, then statements outside functions, and the missing main
// last. Import messages carry no line number. For example, "http" and "app.site.http" both take
// the alias http and so collide.
TEST(Translate, FileLevelMessages) {
    expectMessages({
        {"standard and project module share an alias",
         {{"fn main() {}\n", {"http", "app.site.http"}},
          {"pub fn f() {}\n", {}, "src/site/http/a.vel", "site/http"}},
         "main.vel: importação duplicada: http"},
        {"standard module twice", {{"fn main() {}\n", {"json", "json"}}}, "main.vel: importação duplicada: json"},
        {"project module not in the build", {{"fn main() {}\n", {"app.nada"}}},
         "main.vel: importação desconhecida: app.nada"},
        {"neither standard nor project", {{"fn main() {}\n", {"os"}}}, "main.vel: importação desconhecida: os"},
        {"imports are checked before functions", {{"fn main() {}\nfn main() {}\n", {"os"}}},
         "main.vel: importação desconhecida: os"},
        {"function twice", {{"fn f() {}\nfn main() {}\npub fn f() {}\n"}}, "main.vel:3: E003 função duplicada: f"},
        {"duplicate is found before the main rules", {{"fn main() {}\nfn main(x: int) {}\n"}},
         "main.vel:2: E003 função duplicada: main"},
        {"public main", {{"\npub fn main() {}\n"}}, "main.vel:2: E003 main deve ser função privada na raiz"},
        {"main in a module", {{"\n\nfn main() {}\n", {}, "src/loja/a.vel", "loja"}},
         "src/loja/a.vel:3: E003 main deve ser função privada na raiz"},
        {"main with a parameter", {{"fn main(x: int) {}\n"}},
         "main.vel:1: E003 main não recebe parâmetros nem retorna valor"},
        {"main with a result", {{"fn main() -> int {\n    return 1\n}\n"}},
         "main.vel:1: E003 main não recebe parâmetros nem retorna valor"},
        {"statement beside functions", {{"fn main() {}\n\nprint(1)\n"}}, "main.vel:3: E003 instrução fora de função"},
        {"statement in a module file", {{"\nlet x = 1\n", {}, "src/loja/a.vel", "loja"}},
         "src/loja/a.vel:2: E003 instrução fora de função"},
        {"function rules come before statement rules", {{"print(1)\nfn main() {}\nfn main() {}\n"}},
         "main.vel:3: E003 função duplicada: main"},
        {"statements are checked in order with their translation",
         {{"fn main() {\n    let xs = []\n}\nprint(1)\n"}},
         "main.vel:2: E003 lista vazia não suportada; informe valores"},
        {"entry file with functions but no main", {{"fn ajuda() {}\n"}}, "main.vel: função main ausente"},
        {"statement errors come before the missing main", {{"fn ajuda() {}\nlet x = 1\n"}},
         "main.vel:2: E003 instrução fora de função"},
    });
}

// The checks run in the translation's walk with the outcome of the two walks in turn:
// a check failure anywhere in the file comes before a translation failure, wherever
// the translation stopped.
TEST(Translate, ChecksInTheTranslationWalkKeepTheirPrecedence) {
    // outcome is an error when the separate walk fails, and a piece of Go text to search for when
    // it succeeds.
    const struct {
        const char* name;
        TranslationInput input;
        std::string outcome;  // an error, or a piece of the Go text
    } cases[] = {
        {"nothing fails", {"struct P {\n    x: int\n}\n\nfn main() {\n    let p = P(1)\n    print(p.x)\n}\n"},
         "func main()  {"},
        {"duplicate function before the loop, check failure later",
         {"fn f() {}\nfn main() {}\npub fn f() {}\nfn g() {\n    print(y)\n}\n"},
         "main.vel:5: E003 identificador não declarado: y"},
        {"statement outside a function, check failure in a later function",
         {"fn main() {}\nprint(1)\nfn g() {\n    print(z)\n}\n"}, "main.vel:4: E003 identificador não declarado: z"},
        {"translation failure alone", {"fn main() {}\nprint(1)\n"}, "main.vel:2: E003 instrução fora de função"},
        {"unknown import, check failure", {"fn main() {\n    print(w)\n}\n", {"os"}},
         "main.vel:2: E003 identificador não declarado: w"},
        {"check failure before a translation failure", {"fn main() {\n    print(q)\n}\nprint(1)\n"},
         "main.vel:2: E003 identificador não declarado: q"},
        {"failure after the last statement", {"fn f() {}\n"}, "main.vel: função main ausente"},
        {"set-up failure", {"fn main() {}\n", {"json", "json"}}, "main.vel: E003 nome de módulo conflitante: json"},
    };
    // The same build is used for both paths, so any difference comes from fusing the check into
    // the translation walk.
    for (const auto& c : cases) {
        const TranslationBuild build({c.input});
        std::string separate;
        // checkedThenTranslated runs validate first, so its messages win. A doubled json import
        // gives validate's "nome de módulo conflitante" here, not the translation's "importação
        // duplicada" seen in FileLevelMessages.
        const std::string separateError = errorOf([&] { separate = build.checkedThenTranslated(); });
        std::string fused;
        const std::string fusedError = errorOf([&] { fused = build.checkedAndTranslated(); });
        EXPECT_EQ(fusedError, separateError) << c.name;
        EXPECT_EQ(fused, separate) << c.name;
        // errorOf of an empty action is "ok", the marker of success. Only then is the outcome
        // searched for in the Go text rather than compared as an error.
        if (separateError == errorOf([] {})) {
            EXPECT_NE(fused.find(c.outcome), std::string::npos) << c.name << "\n" << fused;
        } else {
            EXPECT_EQ(fusedError, c.outcome) << c.name;
        }
    }
}

// The list cases depend on literalType. A negative number is a unary expression rather than a
// literal, and 99999999999999999999 exceeds int64 and gets no type. Both are refused as
// non-literals, not as mixed types. web.Class is refused because members are looked up by their
// Velora spelling (className), never by the Go name.
TEST(Translate, NodeMessages) {
    expectMessages({
        {"interface left in the tree", {{"interface Forma {\n    fn area() -> float\n}\nprint(1)\n"}},
         "main.vel:1: E003 nó desconhecido: interface"},
        {"unknown type name", {{"fn main() {\n    let x: Foo = 1\n}\n"}}, "main.vel:2: E003 tipo desconhecido: Foo"},
        {"type of another module", {{"fn f(\n    p: models.User,\n) {}\nfn main() {}\n"}},
         "main.vel:2: E003 tipo desconhecido: models.User"},
        {"Option without specialisation", {{"fn f() -> Option {\n    return 1\n}\nfn main() {}\n"}},
         "main.vel:1: E003 tipo desconhecido: Option"},
        {"element type of a map", {{"fn main() {\n    let m: map[string][]Foo = x\n}\n"}},
         "main.vel:2: E003 tipo desconhecido: Foo"},
        {"field type", {{"struct P {\n    a: int\n    b: Foo\n}\n", {}, "src/loja/a.vel", "loja"}},
         "src/loja/a.vel:3: E003 tipo desconhecido: Foo"},
        {"int declared, decimal given", {{"fn main() {\n    let x: int = 1.5\n}\n"}},
         "main.vel:2: E003 tipo incompatível: esperado int, recebido float64"},
        {"string declared, integer given", {{"const s: string = 1\n"}},
         "main.vel:1: E003 tipo incompatível: esperado string, recebido int"},
        {"float declared, boolean given", {{"let f: float = true\n"}},
         "main.vel:1: E003 tipo incompatível: esperado float64, recebido bool"},
        {"enum declared, integer given", {{"enum Cor { A }\nlet c: Cor = 1\n"}},
         "main.vel:2: E003 tipo incompatível: esperado Cor, recebido int"},
        {"bool declared, string given", {{"let b: bool = \"sim\"\n"}},
         "main.vel:1: E003 tipo incompatível: esperado bool, recebido string"},
        {"const array", {{"const a: [2]int = [1, 2]\n"}}, "main.vel:1: E003 array não pode ser const"},
        {"const of type any", {{"fn main() {\n    const a: any = 5\n}\n"}},
         "main.vel:2: E003 const não pode ter tipo any"},
        {"array too short", {{"\nlet a: [3]int = [1, 2]\n"}},
         "main.vel:2: E003 quantidade de elementos do array incompatível"},
        {"array too long", {{"let a: [1]string = [\"a\", \"b\"]\n"}},
         "main.vel:1: E003 quantidade de elementos do array incompatível"},
        {"array element of another type", {{"let a: [2]int = [\n    1,\n    1.0,\n]\n"}},
         "main.vel:3: E003 tipo de elemento incompatível"},
        {"array element must match exactly", {{"let a: [2]float = [1.5, 2]\n"}},
         "main.vel:1: E003 tipo de elemento incompatível"},
        {"array element that is not a literal", {{"let a: [1]int = [x]\n"}},
         "main.vel:1: E003 tipo de elemento incompatível"},
        {"empty list", {{"print(\n    [])\n"}}, "main.vel:2: E003 lista vazia não suportada; informe valores"},
        {"list element that is a name", {{"let xs = [\n    1,\n    x,\n]\n"}},
         "main.vel:3: E003 lista requer literais do mesmo tipo nesta versão"},
        {"negative number in a list", {{"let xs = [1, -2]\n"}},
         "main.vel:1: E003 lista requer literais do mesmo tipo nesta versão"},
        {"integer too large for a list", {{"let xs = [99999999999999999999]\n"}},
         "main.vel:1: E003 lista requer literais do mesmo tipo nesta versão"},
        {"list of mixed literals", {{"let xs = [\"a\",\n    1]\n"}}, "main.vel:2: E003 lista com tipos diferentes"},
        {"list of int and float", {{"let xs = [1, 2.5]\n"}}, "main.vel:1: E003 lista com tipos diferentes"},
        {"standard module member that does not exist", {{"\nhttp.nada()\n", {"http"}}},
         "main.vel:2: E003 http.nada não é exportado"},
        {"the Go name is not a member", {{"web.Class(\"x\")\n", {"web"}}}, "main.vel:1: E003 web.Class não é exportado"},
        {"private function of a project module", {{"fn main() {\n    cart.segredo()\n}\n", {"app.shop.cart"}}, kCart},
         "main.vel:2: E003 cart.segredo não é exportado"},
    });
}

// Each source stands alone in the body of main with the shared declarations and the cart import.
// The expected Go is the text between main's braces.
TEST(Translate, Statements) {
    struct Case {
        const char* source;
        const char* go;
    };
    // Worked examples: binary expressions are fully parenthesised, as in (1 + (2 * 3)) - 4. Cor.B
    // becomes Cor(1), its position in the enum. P(...) becomes a composite literal. Field and
    // method names that are members of a record (nome, fala) are capitalised. Spellings that
    // differ only in case, such as listenlocal, are left as written. Numbers lose their leading
    // zeros, so 010 becomes 10 and 000 becomes 0.
    const Case cases[] = {
        {"let x = 1", "x := 1"},
        {"const c = \"a\"", "const c = \"a\""},
        {"let f: float = 1", "var f float64 = 1"},
        {"let n: int = y", "var n int = y"},
        {"let z: float64 = 2.5", "var z float64 = 2.5"},
        {"const limite: int = 10", "const limite int = 10"},
        {"let a1: any = 5\nlet a2: any = \"s\"\nlet a3: any = [1.5]\nlet a4: any = {\"k\": true}",
         "var a1 any = 5\nvar a2 any = \"s\"\nvar a3 any = []float64{1.5}\nvar a4 any = map[string]any{\"k\": true}"},
        {"let a5: [2]any = [1, y]", "var a5 [2]any = [2]any{1, y}"},
        // Numbers are decimal: Go would read a leading zero as octal.
        {"let d = [010, 09][000] + 01.5", "d := ([]int{10, 9}[0] + 1.5)"},
        {"let a: [3]int = [1, 2, 3]", "var a [3]int = [3]int{1, 2, 3}"},
        {"let b: [2]int = y", "var b [2]int = y"},
        {"let xs: []string = [\"a\", \"b\"]", "var xs []string = []string{\"a\", \"b\"}"},
        {"let m: map[string][]float = y", "var m map[string][]float64 = y"},
        {"x = 1 + 2 * 3 - 4", "x = ((1 + (2 * 3)) - 4)"},
        {"x += -y.z(w)", "x += (-y.z(w))"},
        {"ok = !a == b || c && d", "ok = (((!a) == b) || (c && d))"},
        {"xs[i % 2] /= m[\"k\"]", "xs[(i % 2)] /= m[\"k\"]"},
        {"if a < b {\n    print(a)\n} else if a >= b {\n    print(b)\n} else {\n    return\n}",
         "if (a < b) {\nfmt.Println(a)\n} else if (a >= b) {\nfmt.Println(b)\n} else {\nreturn \n}"},
        {"while i != 3 {\n    i -= 1\n    continue\n}", "for (i != 3) {\ni -= 1\ncontinue\n}"},
        {"for v in xs {\n    break\n}", "for _, v := range xs {\nbreak\n}"},
        {"for v in [1.5, 2.0] {}", "for _, v := range []float64{1.5, 2.0} {\n}"},
        {"print(len(xs), \"a\", 1.5, true)", "fmt.Println(len(xs), \"a\", 1.5, true)"},
        {"let m = {\"a\": 1, \"b\": [true, false]}", "m := map[string]any{\"a\": 1, \"b\": []bool{true, false}}"},
        {"let e = {}", "e := map[string]any{}"},
        {"let c = Cor.B", "c := Cor(1)"},
        {"let p = P(1, \"a\")", "p := P{1, \"a\"}"},
        {"let q = P(\n    1,\n    \"a\",\n)", "q := P{1, \"a\"}"},
        {"print(p.nome, p.fala(), p.outro)", "fmt.Println(p.Nome, p.Fala(), p.outro)"},
        {"s.listen(8080)\ns.listenLocal(1)\nr.getString(\"k\")\nr.withHeader(\"a\", \"b\")\nx.ok",
         "s.Listen(8080)\ns.ListenLocal(1)\nr.GetString(\"k\")\nr.WithHeader(\"a\", \"b\")\nx.Ok"},
        {"x.listenlocal()\nx.Get()", "x.listenlocal()\nx.Get()"},
        {"print(soma(1, 2), soma)", "fmt.Println(Soma(1, 2), Soma)"},
        {"print(cart.total())", "fmt.Println(cart.Total())"},
        {"let t = f\"Total: {n} (100%)\"", "t := fmt.Sprintf(\"Total: %v (100%%)\", n)"},
    };
    // Makes Cor, P, Q and the public soma known, so that Cor.B, P(...), member capitalisation and
    // Soma can be translated.
    const std::string declarations =
        "enum Cor { A, B }\nstruct P {\n    nome: string\n    idade: int\n}\n"
        "class Q {\n    fn fala() {}\n}\npub fn soma(a: int, b: int) -> int {\n    return a + b\n}\n";
    // Each case is translated alone in a fresh build, so one case cannot affect another.
    for (const Case& c : cases) {
        EXPECT_EQ(mainBody(c.source, declarations, {"app.shop.cart"}), c.go) << c.source;
    }
}

TEST(Translate, Interpolation) {
    struct Case {
        const char* source;
        const char* go;
    };
    // Only a single identifier between braces becomes %v. Dotted names, numbers and empty braces
    // stay literal, and {{ is not an escape: in {{a}} the outer braces stay and {a} is replaced. A
    // % in the text is doubled for Sprintf. Without placeholders a plain quoted string is written,
    // with no Sprintf call. soma is public, so it appears as Soma.
    const Case cases[] = {
        {"f\"Total: {n} (100%)\"", "fmt.Sprintf(\"Total: %v (100%%)\", n)"},
        {"f\"{a}{b}\"", "fmt.Sprintf(\"%v%v\", a, b)"},
        {"f\"{a.b} {1} {} {_x9}\"", "fmt.Sprintf(\"{a.b} {1} {} %v\", _x9)"},
        {"f\"{{a}}\"", "fmt.Sprintf(\"{%v}\", a)"},
        {"f\"{a{b}\"", "fmt.Sprintf(\"{a%v\", b)"},
        {"f\"a\\tb {x}\\n\\\"\"", "fmt.Sprintf(\"a\\tb %v\\n\\\"\", x)"},
        {"f\"ação {x} é\"", "fmt.Sprintf(\"ação %v é\", x)"},
        {"f\"{soma} e {dobro}\"", "fmt.Sprintf(\"%v e %v\", Soma, dobro)"},
        {"f\"{ação} 100%\"", "fmt.Sprintf(\"%v 100%%\", ação)"},
        // A placeholder holds one name by the lexer's rule: accents and Nd digits count;
        // other characters and bytes that are not UTF-8 keep the braces literal.
        {"f\"{preço}{x\u0663} {a€} {a\xff} {é.x}\"", "fmt.Sprintf(\"%v%v {a€} {a\\xff} {é.x}\", preço, x\u0663)"},
        {"f\"sem chaves\"", "\"sem chaves\""},
        // A brace written as an escape still opens a placeholder.
        {"f\"\\x7bn} 5%\"", "fmt.Sprintf(\"%v 5%%\", n)"},
        // The format is quoted as Go quotes it: unprintable characters and stray bytes as escapes.
        {"f\"\\u00a0\\u200b{n}\\x00\\xff\"", "fmt.Sprintf(\"\\u00a0\\u200b%v\\x00\\xff\", n)"},
    };
    // The public soma is declared here so that a placeholder naming it shows the renaming to Soma.
    for (const Case& c : cases) {
        EXPECT_EQ(mainBody(std::string("let s = ") + c.source, "pub fn soma() {}\n"), std::string("s := ") + c.go)
            << c.source;
    }
}

TEST(Translate, LiteralTypes) {
    struct Case {
        compiler::Node node;
        std::string_view type;
    };
    using compiler::NodeKind;
    // Integers are typed int only within the int64 range, so 9223372036854775807 and
    // -9223372036854775808 pass while 9223372036854775808 yields an empty type. Exponent notation
    // such as 1e5 and non-literal nodes yield empty too.
    const Case cases[] = {
        {{NodeKind::Literal, "\"x\"", 1}, "string"},
        {{NodeKind::Literal, "true", 1}, "bool"},
        {{NodeKind::Literal, "false", 1}, "bool"},
        {{NodeKind::Literal, "0.0", 1}, "float64"},
        {{NodeKind::Literal, "12", 1}, "int"},
        {{NodeKind::Literal, "9223372036854775807", 1}, "int"},
        {{NodeKind::Literal, "-9223372036854775808", 1}, "int"},
        {{NodeKind::Literal, "9223372036854775808", 1}, ""},
        {{NodeKind::Literal, "1e5", 1}, ""},
        {{NodeKind::Name, "x", 1}, ""},
    };
    // The empty string_view is the result for values the rules do not type.
    for (const Case& c : cases) EXPECT_EQ(compiler::literalType(c.node), c.type) << c.node.Value;
}

TEST(Translate, WholeFileAssembly) {
    struct Case {
        const char* name;
        std::vector<TranslationInput> inputs;
        std::string go;
    };
    // Script mode wraps top-level statements in func main after a //line directive. The fmt import
    // appears only when the text uses fmt. A module file is named after the last segment of its
    // module key, so shop/cart gives package cart. The import lines follow the bytewise order of
    // the whole line: '"' < '_' < 'c' puts fmt and sync before the blank http import, and that
    // before cart. The support functions follow main, and sync is imported because parallel needs
    // it.
    const Case cases[] = {
        {"script mode", {{"print(1)\nlet x = 2\n"}}, "package main\nimport \"fmt\"\nfunc main() {\n//line main.vel:1\nfmt.Println(1)\nx := 2\n}\n"},
        {"empty entry file", {{""}}, "package main\nfunc main() {\n\n}\n"},
        {"empty module file", {{"", {}, "src/shop/cart/a.vel", "shop/cart"}}, "package cart\n\n"},
        {"plain string needs no fmt", {{"let s = f\"sem chaves\"\n"}}, "package main\nfunc main() {\n//line main.vel:1\ns := \"sem chaves\"\n}\n"},
        {"imports sorted bytewise (an unused one written blank), support functions last",
         {{"fn main() {\n    parallel(a)\n    assert(ok, \"m\")\n    print(cart.total())\n}\n",
           {"http", "app.shop.cart"}},
          kCart},
         "package main\n"
         "import \"fmt\"\n"
         "import \"sync\"\n"
         "import _ \"velapp/stdlib/http\"\n"
         "import cart \"velapp/src/shop/cart\"\n"
         "//line main.vel:1\n"
         "func main()  {\nvelParallel90dfe325(a)\nvelAssert90dfe325(ok, \"m\")\nfmt.Println(cart.Total())\n}\n"
         "//line <velora>:1\nfunc velAssert90dfe325(ok bool, message string) {if !ok {panic(message)}}\n"
         "//line <velora>:1\nfunc velParallel90dfe325(tasks ...func()) {var wg sync.WaitGroup;for _,task:=range tasks "
         "{wg.Add(1);go func(f func()){defer wg.Done();f()}(task)};wg.Wait()}\n"},
        {"script with assert",
         {{"assert(true, \"x\")\n"}},
         "package main\nfunc main() {\n//line main.vel:1\nvelAssert90dfe325(true, \"x\")\n}\n"
         "//line <velora>:1\nfunc velAssert90dfe325(ok bool, message string) {if !ok {panic(message)}}\n"},
        {"records and enums",
         {{"enum Cor { A }\nstruct P {\n    nome: string\n}\nclass C {\n    n: Cor\n    fn get() -> Cor {\n"
           "        return self.n\n    }\n    fn pub_x(p: P) {}\n}\n",
           {}, "src/loja/a.vel", "loja"}},
         "package loja\n//line src/loja/a.vel:1\ntype Cor int\n//line src/loja/a.vel:2\ntype P struct {\nNome string `json:\"nome\"`\n}\n\n"
         "//line src/loja/a.vel:5\ntype C struct {\nN Cor `json:\"n\"`\n}\n"
         "//line src/loja/a.vel:7\nfunc (self *C) Get() Cor {\nreturn self.N\n//line src/loja/a.vel:7\n}\n"
         "//line src/loja/a.vel:10\nfunc (self *C) Pub_x(p P)  {\n}\n"},
    };
    // The full text is compared, so this also fixes blank lines, directives and the trailing
    // newline.
    for (const Case& c : cases) EXPECT_EQ(unformatted(c.inputs), c.go) << c.name;
}

// Each member maps to a fixed Go name, mostly by capitalising the first letter. Some take other
// forms, such as json to JSON, css to CSS and className to Class. The module is imported under its
// own name as the alias.
TEST(Translate, StandardModuleMembers) {
    struct Case {
        const char* module;
        const char* member;
        const char* go;
    };
    const Case cases[] = {
        {"fs", "read", "Read"}, {"fs", "write", "Write"}, {"fs", "exists", "Exists"}, {"env", "get", "Get"},
        {"http", "server", "Server"}, {"http", "json", "JSON"}, {"http", "text", "Text"},
        {"http", "request", "Request"}, {"http", "response", "Response"}, {"json", "encode", "Encode"},
        {"json", "decode", "Decode"}, {"postgres", "connect", "Connect"},
        {"web", "text", "Text"}, {"web", "button", "Button"}, {"web", "title", "Title"}, {"web", "wait", "Wait"},
        {"web", "box", "Box"}, {"web", "heading", "Heading"}, {"web", "paragraph", "Paragraph"},
        {"web", "label", "Label"}, {"web", "input", "Input"}, {"web", "form", "Form"}, {"web", "action", "Action"},
        {"web", "submit", "Submit"}, {"web", "onSubmit", "OnSubmit"}, {"web", "onInput", "OnInput"},
        {"web", "value", "Value"}, {"web", "setValue", "SetValue"}, {"web", "setText", "SetText"},
        {"web", "className", "Class"}, {"web", "style", "Style"}, {"web", "css", "CSS"}, {"web", "show", "Show"},
        {"web", "clear", "Clear"}, {"web", "link", "Link"}, {"web", "navigate", "Navigate"},
        {"web", "route", "Route"}, {"web", "onRoute", "OnRoute"}, {"web", "state", "State"},
        {"web", "getState", "GetState"}, {"web", "setState", "SetState"}, {"web", "save", "Save"},
        {"web", "load", "Load"}, {"web", "bindText", "BindText"}, {"web", "fetch", "Fetch"},
        {"web", "request", "Request"},
    };
    for (const Case& c : cases) {
        // Used standard modules are imported with their name as the alias and the velapp/stdlib
        // path.
        const std::string expected = std::string("package main\nimport ") + c.module + " \"velapp/stdlib/" + c.module +
                                     "\"\nfunc main() {\n//line main.vel:1\nx := " + c.module + "." + c.go + "\n}\n";
        EXPECT_EQ(unformatted({{std::string("let x = ") + c.module + "." + c.member + "\n", {c.module}}}), expected)
            << c.module << "." << c.member;
    }
    // Members that exist only in other modules are refused.
    EXPECT_EQ(errorOf([] { unformatted({{"env.read()\n", {"env"}}}); }), "main.vel:1: E003 env.read não é exportado");
}

// The alias and package name are the last segment of the module key: a/b/c is imported as c and
// declares package c.
TEST(Translate, ImportOfProjectModuleAndPackageName) {
    const TranslationInput deepModule = {"pub fn total() -> int {\n    return 1\n}\n", {"app.shop.cart"},
                                         "src/a/b/c/x.vel", "a/b/c"};
    TranslationBuild build({{"fn main() {\n    print(c.total())\n}\n", {"app.a.b.c"}}, deepModule, kCart});
    // Index 0 imports only a/b/c, so cart never appears in main's imports even though it is in the
    // build.
    EXPECT_EQ(build.unformatted(0),
              "package main\nimport \"fmt\"\nimport c \"velapp/src/a/b/c\"\n//line main.vel:1\n"
              "func main()  {\nfmt.Println(c.Total())\n}\n");
    // The module's own public function is written with its exported name; its import
    // of cart, unused, is blank.
    EXPECT_EQ(build.unformatted(1),
              "package c\nimport _ \"velapp/src/shop/cart\"\n//line src/a/b/c/x.vel:1\n"
              "func Total() int {\nreturn 1\n//line src/a/b/c/x.vel:1\n}\n");
}

// The suffix depends on the module and the file's base name, not its folder, so main.vel and
// /proj/main.vel agree. It is written in hex without zero padding, so it can be shorter than eight
// digits.
TEST(Translate, SupportSuffix) {
    EXPECT_EQ(compiler::supportSuffix("main", "main.vel"), "90dfe325");
    EXPECT_EQ(compiler::supportSuffix("main", "/proj/main.vel"), "90dfe325");
    // Hex without leading zeros.
    EXPECT_EQ(compiler::supportSuffix("m", "f1.vel"), "d66a05");
    // Two files of one module get distinct support functions in their shared package.
    TranslationBuild build({{"fn a() {\n    assert(true, \"a\")\n}\n", {}, "src/loja/a.vel", "loja"},
                            {"fn b() {\n    assert(true, \"b\")\n}\n", {}, "src/loja/b.vel", "loja"}});
    // The files a.vel and b.vel share package loja, so each needs its own suffix or the two
    // velAssert helpers would collide.
    EXPECT_NE(build.unformatted(0).find("func velAssert974a70b8("), std::string::npos);
    EXPECT_NE(build.unformatted(1).find("func velAssert59ebd56d("), std::string::npos);
}

// The generic pass leaves ordinary declarations behind; they translate like any other.
TEST(Translate, SpecializedGenericsAreOrdinaryDeclarations) {
    // specialized runs specializeGenerics before the enum pass, as module resolution does, and the
    // generic function and the Some/Err uses become concrete declarations.
    const TranslationBuild build = TranslationBuild::specialized({{
        "fn maior[T](a: T, b: T) -> T {\n    if a > b {\n        return a\n    }\n    return b\n}\n"
        "fn main() {\n    let o = Some[int](maior[int](1, 2))\n    let r = Err[string](\"falhou\")\n"
        "    print(o.value, r.error)\n}\n"}});
    EXPECT_EQ(build.unformatted(),
              "package main\nimport \"fmt\"\n"
              "//line main.vel:7\nfunc main()  {\no := __vr_Option_int{true, __vr_generic_maior_int(1, 2)}\n"
              "r := __vr_Result_string{false, \"\", \"falhou\"}\nfmt.Println(o.Value, r.Error)\n}\n"
              "//line main.vel:8\n"
              "type __vr_Option_int struct {\nHas bool `json:\"has\"`\nValue int `json:\"value\"`\n}\n\n"
              "//line main.vel:1\n"
              "func __vr_generic_maior_int(a int, b int) int {\nif (a > b) {\nreturn a\n}\nreturn b\n//line main.vel:1\n}\n"
              "//line main.vel:9\ntype __vr_Result_string struct {\nOk bool `json:\"ok\"`\nValue string `json:\"value\"`\n"
              "Error string `json:\"error\"`\n}\n\n");
}

// This test needs the go formatter and is skipped without it.
TEST(Translate, FormatterRejectionIsWrapped) {
    if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH";
    // A function inside a block is kept as written; only the formatter can refuse it.
    TranslationBuild build({{"fn main() {\n    fn g() {}\n}\n"}});
    // The unformatted translation passes the nested function through unchanged, so the failure
    // appears only once it is formatted.
    EXPECT_EQ(build.unformatted(), "package main\n//line main.vel:1\nfunc main()  {\nfunc g()  {\n}\n}\n");
    // gofmt places the error by the line directive: the .vel line, without the path.
    EXPECT_EQ(errorOf([&] { build.formatted(); }),
              "main.vel: geração de código: 2: expected '(', found g (and 2 more errors)");
}

}  // namespace
