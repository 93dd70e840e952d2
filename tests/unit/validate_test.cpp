#include <gtest/gtest.h>

#include "check/module_symbols.h"
#include "check/validate.h"
#include "source_builder.h"
#include "support/error.h"

namespace {

using testing_support::sourceFromText;

// Validates `text` as the only file of module main, with the given imports.
std::string validated(const std::string& text, const std::vector<std::string>& imports = {}) {
    try {
        std::vector<compiler::Source> sources;
        sources.push_back(sourceFromText("m.vel", "main", text));
        const compiler::Source& source = sources[0];
        const auto modules = compiler::collectModuleSymbols(sources);
        compiler::validate(source.Tree, source.Path, modules.at("main").symbols, imports);
    } catch (const support::Error& e) {
        return std::string(e.text());
    }
    return "ok";
}

struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> imports;
    std::string result;
};

TEST(Validate, SetUp) {
    const Case cases[] = {
        {"function named print", "fn print() {}\n", {}, "m.vel: E003 nome reservado: print"},
        {"const named len", "const len = 1\n", {}, "m.vel: E003 nome reservado: len"},
        {"record named assert", "struct assert { x: int }\n", {}, "m.vel: E003 nome reservado: assert"},
        {"enum named parallel", "enum parallel { A }\n", {}, "m.vel: E003 nome reservado: parallel"},
        {"alias equals a symbol", "fn cart() {}\n", {"app.shop.cart"}, "m.vel: E003 nome de módulo conflitante: cart"},
        {"same import twice", "", {"http", "http"}, "m.vel: E003 nome de módulo conflitante: http"},
        {"two modules with one alias", "", {"app.a.util", "app.b.util"},
         "m.vel: E003 nome de módulo conflitante: util"},
        {"set-up comes before statements", "fn f() { x = y }\nfn len() {}\n", {}, "m.vel: E003 nome reservado: len"},
    };
    for (const Case& c : cases) EXPECT_EQ(validated(c.text, c.imports), c.result) << c.name;
}

TEST(Validate, ScopesAndNames) {
    const Case cases[] = {
        {"let names itself", "fn f() {\n    let x = x\n}\n", {}, "m.vel:2: E003 identificador não declarado: x"},
        {"let names an outer variable", "fn f(x: int) {\n    if true {\n        let x = x\n    }\n}\n", {}, "ok"},
        {"same let twice in a block", "fn f() {\n    let a = 1\n    let a = 2\n}\n", {}, "m.vel:3: E003 nome duplicado: a"},
        {"same let twice at the top level", "let a = 1\nlet a = 2\n", {}, "ok"},
        {"same let in sibling blocks", "fn f() {\n    if true { let a = 1 }\n    if true { let a = 2 }\n}\n", {}, "ok"},
        {"let shadows a parameter in a block", "fn f(a: int) {\n    let a = 2\n}\n", {}, "ok"},
        {"parameter named like a symbol", "fn g() {}\nfn f(g: int) {}\n", {}, "ok"},
        {"parameter named like an alias", "fn f(\n    http: int) {}\n", {"http"}, "m.vel:1: E003 parâmetro duplicado: http"},
        {"parameter named len", "fn f(len: int) {}\n", {}, "m.vel:1: E003 parâmetro duplicado: len"},
        {"two parameters of one name", "fn f(a: int, a: int) {}\n", {}, "m.vel:1: E003 parâmetro duplicado: a"},
        {"method parameter named self", "class C {\n    fn m(self: int) {}\n}\n", {}, "m.vel:2: E003 parâmetro duplicado: self"},
        {"loop variable named print", "fn f() {\n    for print in [1] {}\n}\n", {}, "m.vel:2: E003 nome reservado: print"},
        {"loop variable reuses a name", "fn f(a: int) {\n    for a in [a] { a = 1 }\n}\n", {}, "ok"},
        {"let named assert", "fn f() {\n    let assert = 1\n}\n", {}, "m.vel:2: E003 nome reservado: assert"},
        {"function body cannot see enclosing locals", "fn f() {\n    let a = 1\n    fn g() { print(a) }\n}\n", {},
         "m.vel:3: E003 identificador não declarado: a"},
        {"symbols are visible in any order", "fn f() { g() }\nfn g() {}\n", {}, "ok"},
        {"local is visible only after it", "fn f() {\n    print(a)\n    let a = 1\n}\n", {},
         "m.vel:2: E003 identificador não declarado: a"},
        {"member names are not looked up", "fn f(p: int) { print(p.nada) }\n", {}, "ok"},
        {"interpolation is not looked up", "fn f() { print(f\"{nada}\") }\n", {}, "ok"},
        {"class with a field and a method of one name", "class C {\n    x: int\n    fn x() {}\n}\n", {},
         "m.vel:3: E003 membro duplicado: x"},
        {"method sees self and the root", "const k = 1\nclass C {\n    n: int\n    fn m() { self.n = k }\n}\n", {}, "ok"},
        {"method cannot see an undeclared name", "class C {\n    fn m() {\n        y = 1\n    }\n}\n", {},
         "m.vel:3: E003 identificador não declarado: y"},
        {"enum variants are not visited", "enum Cor { A }\nfn f() { print(Cor) }\n", {}, "ok"},
    };
    for (const Case& c : cases) EXPECT_EQ(validated(c.text, c.imports), c.result) << c.name;
}

TEST(Validate, AssignmentsAndLoops) {
    const Case cases[] = {
        {"assign to const", "const k = 1\nfn f() {\n    k = 2\n}\n", {}, "m.vel:3: E003 não é possível alterar constante ou símbolo: k"},
        {"assign to a local const", "fn f() {\n    const k = 1\n    k += 2\n}\n", {},
         "m.vel:3: E003 não é possível alterar constante ou símbolo: k"},
        {"assign to a function", "fn g() {}\nfn f() {\n    g = 2\n}\n", {}, "m.vel:3: E003 não é possível alterar constante ou símbolo: g"},
        {"assign to an alias", "fn f() {\n    http = 2\n}\n", {"http"}, "m.vel:2: E003 não é possível alterar constante ou símbolo: http"},
        {"assign to len", "fn f() {\n    len = 2\n}\n", {}, "m.vel:2: E003 não é possível alterar constante ou símbolo: len"},
        {"assign to a let shadowing a const", "const k = 1\nfn f() {\n    let k = 2\n    k = 3\n}\n", {}, "ok"},
        {"a shadow ends with its block", "const k = 1\nfn f() {\n    if true { let k = 2 }\n    k = 3\n}\n", {},
         "m.vel:4: E003 não é possível alterar constante ou símbolo: k"},
        {"a nested function sees the const behind an enclosing shadow",
         "const k = 1\nfn f() {\n    let k = 2\n    fn g() {\n        k = 3\n    }\n}\n", {},
         "m.vel:5: E003 não é possível alterar constante ou símbolo: k"},
        {"assign to parameter, let, loop variable", "fn f(a: int) {\n    let b = 1\n    a = 2\n    b = 3\n    for i in [1] { i = 4 }\n}\n", {}, "ok"},
        {"assign to self", "class C {\n    fn m() { self = self }\n}\n", {}, "ok"},
        {"assign to an undeclared name", "fn f() {\n    nada = 1\n}\n", {}, "m.vel:2: E003 identificador não declarado: nada"},
        {"break in an if inside a while", "fn f() {\n    while true {\n        if true { break }\n    }\n}\n", {}, "ok"},
        {"continue in a for", "fn f() {\n    for i in [1] { continue }\n}\n", {}, "ok"},
        {"break outside a loop", "fn f() {\n    if true {\n        break\n    }\n}\n", {}, "m.vel:3: E003 instrução fora de repetição"},
        {"break in a function inside a loop", "fn f() {\n    while true {\n        fn g() {\n            break\n        }\n    }\n}\n", {},
         "m.vel:4: E003 instrução fora de repetição"},
    };
    for (const Case& c : cases) EXPECT_EQ(validated(c.text, c.imports), c.result) << c.name;
}

TEST(ModuleSymbols, CollectsAcrossFilesAndRejectsDuplicates) {
    const std::vector<compiler::Source> sources = testing_support::sourceList(
        sourceFromText("a.vel", "shop", "pub fn total() {}\nclass Item {\n    preço: float\n    fn ver() {}\n}\n"),
        sourceFromText("b.vel", "shop", "enum Cor { A }\nconst k = 1\nlet x = 1\n"),
        sourceFromText("main.vel", "main", "fn total() {}\n"));
    const auto modules = compiler::collectModuleSymbols(sources);
    EXPECT_EQ(modules.at("shop").symbols, (compiler::NameSet{"Cor", "Item", "k", "total"}));
    EXPECT_EQ(modules.at("shop").records, (compiler::NameSet{"Item"}));
    EXPECT_EQ(modules.at("shop").members, (compiler::NameSet{"preço", "ver"}));
    EXPECT_EQ(modules.at("main").symbols, (compiler::NameSet{"total"}));

    const std::vector<compiler::Source> clash = testing_support::sourceList(
        sourceFromText("a.vel", "shop", "struct Item { x: int }\n"),
        sourceFromText("b.vel", "shop", "\n\npub fn Item() {}\n"));
    try {
        compiler::collectModuleSymbols(clash);
        FAIL() << "no error";
    } catch (const support::Error& e) {
        EXPECT_EQ(e.text(), "b.vel:3: E003 símbolo duplicado: Item");
    }
}

}  // namespace
