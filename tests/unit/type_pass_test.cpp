// The type pass: each message with its exact text, line and column, and programs that
// Go accepts, which the pass must accept too.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

#include "../fixture_tree.h"
#include "support/files.h"
#include "syntax/source.h"
#include "syntax/tree_arena.h"
#include "types/check_types.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// The first type error of the project made of `files`, with the project folder
// written as "<p>", or "" when there is none.
std::string firstTypeError(const Files& files) {
    // The project is written into a temporary folder made with this prefix, and its path is what
    // gets stripped from the message below.
    const support::TempDir dir("velora-types-");
    // Each pair is a path relative to the folder and that file's contents, so a pair like
    // "src/loja/itens.vel" also creates its subfolders.
    testing_support::writeTree(dir.path(), files);
    // The arena is declared before the scope and the results, so C++ destroys `resolved` and
    // `errors` first and the arena last. Any tree nodes they refer to therefore outlive them.
    compiler::TreeArena arena;
    // Trees built while this scope is alive go into `arena`. It must exist before resolveSources
    // parses anything.
    const compiler::TreeArenaScope scope(arena);
    // The project root and the entry file are passed separately. The cross-module test below shows
    // `import app.loja` being found under src/loja of this root.
    const compiler::ResolvedSources resolved =
        compiler::resolveSources(dir.path(), support::joinPath(dir.path(), "main.vel"));
    // No facts pointer is passed, so only the list of errors is wanted here.
    const std::vector<compiler::TypeError> errors = compiler::findTypeErrors(resolved.sources, resolved.exports);
    // An empty result is the value that AcceptsWhatGoAccepts compares against for every program.
    if (errors.empty()) return "";
    // Only the first error counts. Any later errors a case produces are ignored, so each case must
    // trigger its message before anything else goes wrong.
    std::string text = errors.front().text();
    // Worked example: with a folder "/tmp/velora-types-x", the text
    // "/tmp/velora-types-x/main.vel:3:11: E003 …" becomes "<p>/main.vel:3:11: E003 …". A text not
    // starting with the folder is returned unchanged.
    const std::string prefix = dir.path() + "/";
    if (text.starts_with(prefix)) text = "<p>/" + text.substr(prefix.size());
    return text;
}

// Single-file projects put the source in main.vel, the entry file that the overload above always
// resolves from.
std::string firstTypeError(const std::string& main) { return firstTypeError(Files{{"main.vel", main}}); }

// One expected diagnostic. `name` only labels a failure, `main` is the whole main.vel source, and
// `expected` is "line:column: code text".
struct MessageCase {
    const char* name;
    const char* main;
    const char* expected;  // after "<p>/main.vel:"
};

const MessageCase kMessages[] = {
    {"argument count", "fn dobro(x: int) -> int { return x * 2 }\nfn main() {\n    print(dobro(1, 2))\n}\n",
     "3:11: E003 quantidade de argumentos incompatível em dobro: esperado 1, recebido 2"},
    {"argument type", "fn dobro(x: int) -> int { return x * 2 }\nfn main() { print(dobro(\"a\")) }\n",
     "2:25: E003 tipo incompatível no argumento 1 de dobro: esperado int, recebido string"},
    {"float constant for an int", "fn dobro(x: int) -> int { return x * 2 }\nfn main() { print(dobro(2.5)) }\n",
     "2:25: E003 tipo incompatível no argumento 1 de dobro: esperado int, recebido float"},
    {"return type", "fn f() -> int {\n    return \"x\"\n}\nfn main() { print(f()) }\n",
     "2:12: E003 tipo incompatível: esperado int, recebido string"},
    {"missing return", "fn f(n: int) -> int {\n    if n > 0 {\n        return 1\n    }\n}\nfn main() { print(f(1)) }\n",
     "1:4: E003 retorno ausente ao fim da função f"},
    {"bare return", "fn f() -> int {\n    return\n}\nfn main() { print(f()) }\n",
     "2:5: E003 return sem valor em função que retorna int"},
    {"return value without result", "fn f() {\n    return 1\n}\nfn main() { f() }\n",
     "2:12: E003 return com valor em função sem tipo de retorno"},
    {"assignment", "fn main() {\n    let x = 1\n    x = \"a\"\n    print(x)\n}\n",
     "3:9: E003 tipo incompatível: esperado int, recebido string"},
    {"compound assignment", "fn main() {\n    let s = \"a\"\n    s -= \"b\"\n    print(s)\n}\n",
     "3:5: E003 operação inválida: string - string"},
    {"binary operands", "fn main() {\n    let a = 1\n    let b = \"s\"\n    print(a + b)\n}\n",
     "4:11: E003 operação inválida: int + string"},
    {"modulo of floats", "fn main() {\n    let a = 1.5\n    print(a % 2.0)\n}\n",
     "3:11: E003 operação inválida: float % float"},
    {"unary operand", "fn main() {\n    let a = \"s\"\n    print(-a)\n}\n", "3:11: E003 operação inválida: -string"},
    {"if condition", "fn main() {\n    let n = 1\n    if n {\n        print(n)\n    }\n}\n",
     "3:8: E003 condição do if deve ser bool, recebido int"},
    {"while condition", "fn main() {\n    while \"x\" {\n        break\n    }\n}\n",
     "2:11: E003 condição do while deve ser bool, recebido string"},
    {"missing field", "struct P { x: int; y: int }\nfn main() {\n    let p = P(1, 2)\n    print(p.z)\n}\n",
     "4:13: E003 campo ou método inexistente: P.z"},
    {"missing method",
     "class Conta {\n    saldo: int\n    fn depositar(v: int) { self.saldo += v }\n}\nfn main() {\n    let c = Conta(0)\n    "
     "c.sacar(1)\n}\n",
     "7:7: E003 campo ou método inexistente: Conta.sacar"},
    {"constructor count", "struct P { x: int; y: int }\nfn main() { print(P(1)) }\n",
     "2:19: E003 quantidade de argumentos incompatível em P: esperado 2, recebido 1"},
    {"constructor field type", "struct P { x: int; y: int }\nfn main() { print(P(1, \"a\")) }\n",
     "2:24: E003 tipo incompatível no argumento 2 de P: esperado int, recebido string"},
    {"call of a number", "fn main() {\n    let x = 5\n    x()\n}\n", "3:5: E003 chamada de valor que não é função: int"},
    {"for over a number", "fn main() {\n    for x in 5 {\n        print(x)\n    }\n}\n",
     "2:14: E003 não é possível percorrer com for: int"},
    {"generic instance", "fn maior[T](a: T, b: T) -> T { return a }\nfn main() { print(maior[int](\"a\", \"b\")) }\n",
     "2:30: E003 tipo incompatível no argumento 1 de maior[int]: esperado int, recebido string"},
    {"standard package", "import env\nfn main() { print(env.get(1)) }\n",
     "2:27: E003 tipo incompatível no argumento 1 de env.get: esperado string, recebido int"},
    {"placeholder", "fn main() {\n    let nome = \"a\"\n    print(f\"{nome} {nomee}\")\n}\n",
     "3:21: E003 identificador não declarado: nomee"},
    {"unused local", "fn main() {\n    let nome = \"a\"\n}\n", "2:9: E003 variável declarada e não usada: nome"},
    {"unused loop variable", "fn main() {\n    for x in [1, 2] {\n        print(1)\n    }\n}\n",
     "2:9: E003 variável declarada e não usada: x"},
    {"assigned but never read", "fn main() {\n    let x = 1\n    x = 2\n}\n",
     "2:9: E003 variável declarada e não usada: x"},
    {"value not used", "fn main() {\n    let x = 1\n    x + 1\n}\n", "3:5: E003 valor calculado e não usado: int"},
    {"len not used", "fn main() {\n    len(\"abc\")\n}\n", "2:5: E003 valor calculado e não usado: int"},
    {"no value", "fn f() {}\nfn main() {\n    let x = f()\n    print(x)\n}\n",
     "3:13: E003 função sem retorno usada como valor"},
    {"type as value", "struct P { x: int }\nfn main() {\n    print(P)\n}\n", "3:11: E003 tipo usado como valor: P"},
    {"module as value", "import json\nfn main() {\n    print(json)\n}\n", "3:11: E003 módulo usado como valor: json"},
    {"built-in as value", "fn main() {\n    let f = len\n    print(f)\n}\n", "2:13: E003 len deve ser chamada"},
    {"const from a call", "fn f() -> int { return 1 }\nconst X = f()\nfn main() { print(X) }\n",
     "2:11: E003 valor de const deve ser constante: int"},
    {"const of a list type", "const X: []int = 1\nfn main() { print(X) }\n",
     "1:10: E003 tipo inválido para const: []int"},
    {"division by zero", "fn main() {\n    let a = 3\n    print(a / 0)\n}\n", "3:11: E003 divisão por zero"},
    {"index of a number", "fn main() {\n    let a = 3\n    print(a[0])\n}\n", "3:11: E003 não é possível indexar: int"},
    {"index by a string", "fn main() {\n    let a = [1, 2]\n    print(a[\"0\"])\n}\n",
     "3:13: E003 índice deve ser int, recebido string"},
    {"negative index", "fn main() {\n    let a = [1, 2]\n    print(a[-1])\n}\n", "3:13: E003 índice negativo"},
    {"index past an array", "fn main() {\n    let a: [3]int = [1, 2, 3]\n    print(a[3])\n}\n",
     "3:13: E003 índice fora dos limites do array de tamanho 3"},
    {"duplicate map key", "fn main() {\n    let m = {\"a\": 1, \"a\": 2}\n    print(m)\n}\n",
     "2:22: E003 chave duplicada no mapa: \"a\""},
    {"map key type", "fn main() {\n    let m = {1: 2}\n    print(m)\n}\n",
     "2:14: E003 tipo incompatível: esperado string, recebido int"},
    {"len of a number", "fn main() {\n    print(len(5))\n}\n", "2:15: E003 argumento inválido para len: int"},
    {"assert arguments", "fn main() {\n    assert(1, \"x\")\n}\n",
     "2:12: E003 tipo incompatível no argumento 1 de assert: esperado bool, recebido int"},
    {"parallel task", "fn f(x: int) {}\nfn main() {\n    parallel(f)\n}\n",
     "3:14: E003 tipo incompatível no argumento 1 de parallel: esperado fn(), recebido fn(int)"},
    {"constructor of Option", "fn main() {\n    let o = Some[int](\"x\")\n    print(o)\n}\n",
     "2:23: E003 tipo incompatível no argumento 1 de Some[int]: esperado int, recebido string"},
    {"field of Option", "fn main() {\n    let o = Some[int](1)\n    print(o.valor)\n}\n",
     "3:13: E003 campo ou método inexistente: Option[int].valor"},
    {"constant out of range", "fn dobro(x: int) -> int { return x * 2 }\nfn main() { print(dobro(99999999999999999999)) }\n",
     "2:25: E003 constante fora do intervalo de int"},
    {"constant too large for print", "fn main() {\n    print(99999999999999999999)\n}\n",
     "2:11: E003 constante fora do intervalo de int"},
    {"typed constant overflows", "const M: int = 9223372036854775807\nfn main() {\n    print(M + 1)\n}\n",
     "3:11: E003 constante fora do intervalo de int"},
    {"record holding itself", "struct N {\n    v: int\n    n: N\n}\nfn main() {}\n",
     "1:8: E003 registro contém a si mesmo: N"},
    {"members one Go name", "struct P {\n    nome: string\n    Nome: string\n}\nfn main() {}\n",
     "3:5: E003 membros nome e Nome diferem só na primeira letra, e o Go os escreve com o mesmo nome"},
    {"public function one Go name", "pub fn soma() {}\nfn Soma() {}\nfn main() {}\n",
     "1:8: E003 pub fn soma e Soma diferem só na primeira letra, e o Go os escreve com o mesmo nome"},
    {"ordering with any", "fn f(a: int, b: any) -> bool {\n    return a < b\n}\nfn main() { print(f(1, 2)) }\n",
     "2:12: E003 operação inválida: int < any"},
    {"record of a script holding itself", "struct N {\n    n: [2]N\n}\nprint(1)\n",
     "1:8: E003 registro contém a si mesmo: N"},
    {"map keyed by a list", "fn f(m: map[[]int]int) -> int {\n    return len(m)\n}\nfn main() {}\n",
     "1:9: E003 tipo de chave de mapa não comparável: []int"},
    {"parameter redeclared in the body", "fn f(x: int) {\n    let x = 1\n    print(x)\n}\nfn main() { f(1) }\n",
     "2:9: E003 nome duplicado: x"},
    {"script declares twice", "let x = 1\nlet x = 2\nprint(x)\n", "2:5: E003 nome duplicado: x"},
    {"assignment to a temporary", "struct P { x: int }\nfn main() {\n    P(1).x = 2\n}\n",
     "3:5: E003 não é possível atribuir a esta expressão"},
    {"assignment into a text", "fn main() {\n    let s = \"abc\"\n    s[0] = s[1]\n    print(s)\n}\n",
     "3:5: E003 não é possível atribuir a esta expressão"},
    {"method of a temporary",
     "class Conta {\n    saldo: int\n    fn depositar(v: int) { self.saldo += v }\n}\nfn main() {\n    "
     "Conta(0).depositar(1)\n}\n",
     "6:14: E003 método depositar chamado sobre um valor sem endereço (guarde-o numa variável)"},
    {"records with lists compared", "struct P { xs: []int }\nfn main() {\n    let p = P([1])\n    print(p == p)\n}\n",
     "4:11: E003 operação inválida: P == P"},
    {"byte of a text against a text", "fn main() {\n    let s = \"abc\"\n    print(s[0] == \"a\")\n}\n",
     "3:11: E003 operação inválida: byte == string"},
    {"mixed integer types", "import postgres\nfn f(c: postgres.Connection) -> int {\n    return c.exec(\"x\").value\n}\nfn main() {}\n",
     "3:12: E003 tipo incompatível: esperado int, recebido int64"},
};

// EXPECT rather than ASSERT lets every case run, and streaming `c.name` identifies which case
// failed.
TEST(TypePass, EachMessageAtItsLineAndColumn) {
    for (const MessageCase& c : kMessages) {
        // The expected text gets the same "<p>/main.vel:" prefix that firstTypeError produces when
        // it rewrites the folder.
        EXPECT_EQ(firstTypeError(c.main), std::string("<p>/main.vel:") + c.expected) << c.name;
    }
}

// Programs the Go compiler accepts: untyped constants, uses that are not reads,
// comparisons with any, enums, the standard packages, methods through self.
TEST(TypePass, AcceptsWhatGoAccepts) {
    // Each program must check with no error at all. Some are scripts with top-level statements and
    // no `fn main`, for example the `let total` loop, so the pass must accept that form too.
    const char* const programs[] = {
        "fn dobro(x: int) -> int { return x * 2 }\nfn main() {\n    let f: float = 1\n    print(dobro(2.0), f / 2)\n}\n",
        "const X = 2.0\nconst N = X * 3\nfn main() {\n    let i: int = N\n    let f = 1 + 0.5\n    print(i, f)\n}\n",
        "fn main() {\n    let x = 1\n    x += 1\n}\n",
        "struct P { x: int }\nfn main() {\n    let p = P(1)\n    p.x = 2\n    let l = [1]\n    l[0] = 2\n}\n",
        "fn main() {\n    let m = {\"a\": 1, \"b\": \"x\"}\n    let v = m[\"a\"]\n    print(v == 1, m[\"b\"] != \"y\")\n}\n",
        "enum Cor { A, B }\nfn main() {\n    let c = Cor.B\n    print(c == Cor.A, c + 1, Cor.B - c)\n}\n",
        "fn main() {\n    let s = \"abc\"\n    for c in s {\n        print(c, s[0])\n    }\n    print(len(s), len([1, 2]))\n}\n",
        "class Conta {\n    saldo: int\n    fn depositar(v: int) { self.saldo += v }\n    fn ver() -> int {\n        "
        "self.depositar(0)\n        return self.saldo\n    }\n}\nfn main() {\n    let c = Conta(0)\n    "
        "c.depositar(2)\n    print(c.ver(), Conta().saldo)\n}\n",
        "fn sinal(n: int) -> int {\n    if n > 0 {\n        return 1\n    } else if n < 0 {\n        return -1\n    } "
        "else {\n        return 0\n    }\n}\nfn main() { print(sinal(3)) }\n",
        "import json\nimport http\nfn inicio() -> string { return \"oi\" }\nfn eco(r: http.Request) -> "
        "http.Response { return http.text(200, r.body()) }\nfn main() {\n    let srv = http.server()\n    "
        "srv.get(\"/\", inicio)\n    srv.post(\"/eco\", eco)\n    let d = json.decode(\"{}\")\n    if d.ok {\n        "
        "print(json.encode(d.value))\n    }\n}\n",
        "fn a() {}\nfn b() {}\nfn main() {\n    parallel(a, b)\n    assert(1 < 2, f\"ok {a}\")\n}\n",
        "fn main() {\n    let o = Some[int](2)\n    let r = Err[string](\"falhou\")\n    print(o.has, o.value + 1, r.ok, "
        "r.error)\n}\n",
        "let total = 0\nfor x in [1, 2, 3] {\n    total += x\n}\nprint(total)\n",
        "fn main() {\n    let a: [2]float = [1.5, 2.5]\n    let q: any = a\n    print(q, a[1] * 2)\n}\n",
        "fn main() {\n    let nome = \"a\"\n    print(f\"{nome}\\n\")\n}\n",
        "fn main() {\n    print(print(1, 2))\n}\n",
        "fn main() {\n    let x = 7 / 2\n    let y = 7.0 / 2\n    let z = \"a\" + \"b\"\n    print(x, y, z, 1 == 1.0)\n}\n",
    };
    // The program text itself is the failure label, since these cases have no names.
    for (const char* program : programs) EXPECT_EQ(firstTypeError(program), "") << program;
}

// Functions of another module are typed with that module's own declarations.
TEST(TypePass, ChecksCallsAcrossModules) {
    // The module file sits at src/loja/itens.vel and declares `module loja`, while main.vel
    // imports it as app.loja and calls it as loja.novo and loja.preco.
    const Files files = {
        {"main.vel", "import app.loja\nfn main() {\n    let item = loja.novo(\"caneta\")\n    print(loja.preco(item, "
                     "\"2\"))\n}\n"},
        {"src/loja/itens.vel", "module loja\nstruct Item { nome: string }\npub fn novo(nome: string) -> Item { return "
                               "Item(nome) }\npub fn preco(i: Item, n: int) -> float { return 2.5 }\n"},
    };
    EXPECT_EQ(firstTypeError(files),
              "<p>/main.vel:4:28: E003 tipo incompatível no argumento 2 de loja.preco: esperado int, recebido string");
}

// For tools: every name points at its declaration, placeholders included, and
// expressions carry their types.
TEST(TypePass, FactsTellWhereNamesPoint) {
    // This repeats firstTypeError's setup inline because the facts must be read while the arena
    // and resolved sources are still alive.
    const support::TempDir dir("velora-types-");
    testing_support::writeTree(
        dir.path(),
        {{"main.vel", "import app.loja\nenum Cor { A, B }\nclass Conta {\n    saldo: int\n    fn ver() -> int {\n"
                      "        return self.saldo\n    }\n}\nfn main() {\n    let c = Conta(1)\n    let n = c.ver()\n"
                      "    print(f\"{n}\\n\", loja.dobro(n), Cor.B, c.saldo)\n}\n"},
         {"src/loja/l.vel", "module loja\npub fn dobro(x: int) -> int {\n    return x * 2\n}\n"}});
    // `facts` is declared after the arena, so its pointers to declaration and use nodes are
    // destroyed before the arena is.
    compiler::TreeArena arena;
    const compiler::TreeArenaScope scope(arena);
    const compiler::ResolvedSources resolved =
        compiler::resolveSources(dir.path(), support::joinPath(dir.path(), "main.vel"));
    // Passing a TypeFacts as the third argument makes the pass also record every name use it
    // resolves.
    compiler::TypeFacts facts;
    // The program must check clean; the facts gathered from it are then inspected below.
    EXPECT_TRUE(compiler::findTypeErrors(resolved.sources, resolved.exports, &facts).empty());
    // name as written -> kind and the declaring node's kind and Value
    std::vector<std::string> seen;
    // Each use becomes one string: the name as written, the kind's underlying number, then the
    // declaring node's kind name, its Value and its source number.
    for (const compiler::NameUse& use : facts.uses) {
        // The kind is cast to int, so the expected strings hold the enum's raw values rather than
        // names.
        std::string line = std::string(use.name) + " " + std::to_string(static_cast<int>(use.kind)) + " ";
        // Uses with no declaration node, such as the module name and print, end after the kind
        // with a trailing space, like "loja 9 ".
        if (use.declaration != nullptr) {
            // In the expected list, declarations in main.vel carry @0 and the one in l.vel carries
            // @1. For example, "dobro 2 fn:pub dobro@1" has a declaring node whose Value reads
            // "pub dobro".
            line += std::string(compiler::kindName(use.declaration->Kind)) + ":" + use.declaration->Value.str() + "@" +
                    std::to_string(use.declarationSource);
        }
        seen.push_back(line);
    }
    // Only membership is checked, not order or count. A repeated entry such as "n 0 let:n@0" is
    // satisfied by the same element of `seen`, so it does not prove two separate uses. Note that
    // `self` is expected to point at the method ver, and `x` at the parameter in the other module.
    const std::vector<std::string> expected = {
        "saldo 5 field:saldo@0",  // self.saldo
        "Conta 4 class:Conta@0",  "c 0 let:c@0", "ver 3 method:ver@0", "n 0 let:n@0",
        "loja 9 ",                "dobro 2 fn:pub dobro@1", "n 0 let:n@0", "Cor 6 enum:Cor@0",
        "B 7 variant:B@0",        "c 0 let:c@0", "saldo 5 field:saldo@0", "print 11 ",
        "self 1 method:ver@0",    "x 1 param:x@1",
    };
    // Each wanted string must appear somewhere in `seen`; any additional uses the pass records are
    // allowed.
    for (const std::string& want : expected) {
        EXPECT_NE(std::find(seen.begin(), seen.end(), want), seen.end()) << want;
    }
    // The placeholder's name is a slice of the string token as written.
    const auto placeholder = std::find_if(facts.uses.begin(), facts.uses.end(), [](const compiler::NameUse& u) {
        // The placeholder is the only use expected here whose use node is an Interpolation: the
        // `{n}` inside the f-string.
        return u.use->Kind == compiler::NodeKind::Interpolation;
    });
    // ASSERT stops the test here because the lines below dereference the iterator.
    ASSERT_NE(placeholder, facts.uses.end());
    EXPECT_EQ(placeholder->name, "n");
    // Comparing pointers rather than text shows the name is a view into the string token's own
    // Value, two bytes from its start, not a separate copy.
    EXPECT_EQ(placeholder->name.data(), placeholder->use->Value.data() + 2);
}

}  // namespace
