/*
 * Tests prepareEnums, which numbers each enum's variants within a module, stores them in
 * Source::Enums and rewrites bare Enum.Variant references into enumvalue nodes. It also tests
 * specializeGenericsAndPrepareEnums, which does the same work together with generic
 * specialisation. The prepared helpers turn a thrown support::Error into its text and success into
 * "ok", so each case compares a single string. Tree nodes are reached by child indexes, so any
 * change in the parser's tree shape moves these paths.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "check/passes.h"
#include "source_builder.h"
#include "support/error.h"

namespace {

using testing_support::sourceFromText;

// Runs the pass in place, so a caller can still inspect Enums and the trees afterwards.
std::string prepared(std::vector<compiler::Source>& sources) {
    try {
        compiler::prepareEnums(sources);
    } catch (const support::Error& e) {
        return std::string(e.text());
    }
    return "ok";
}

// A single file, m.vel, in module main, which is why the error texts begin with "m.vel:".
std::string prepared(const std::string& text) {
    std::vector<compiler::Source> sources = testing_support::sourceList(sourceFromText("m.vel", "main", text));
    return prepared(sources);
}

// There are three modules: main, loja (split over two files) and vazio, which has no enum, so its
// Cor.Z is left untouched.
TEST(Enums, NumbersVariantsAndRewritesReferences) {
    std::vector<compiler::Source> sources = testing_support::sourceList(
        sourceFromText("main.vel", "main", "enum Cor { A, B, C }\nfn f() {\n    let c = Cor.C\n    g(Cor.A, x.Cor.B)\n}\n"),
        sourceFromText("a.vel", "loja", "enum Cor {\n    Z\n}\n"),
        sourceFromText("b.vel", "loja", "fn f() { print(Cor.Z) }\n"),
        sourceFromText("c.vel", "vazio", "fn f() { print(Cor.Z) }\n"));
    ASSERT_EQ(prepared(sources), "ok");
    // Variants are numbered from 0 in the order they are declared: A=0, B=1, C=2.
    const std::map<std::string, std::map<std::string, int>> mainEnums = {{"Cor", {{"A", 0}, {"B", 1}, {"C", 2}}}};
    EXPECT_EQ(sources[0].Enums, mainEnums);
    // Both files of loja get the same table, so the enum declared in a.vel also appears in the
    // Enums of b.vel.
    EXPECT_EQ(sources[1].Enums, sources[2].Enums);
    EXPECT_TRUE(sources[3].Enums.empty());

    // let c = Cor.C holds an enumvalue whose literal reads 2, on the line of the reference.
    EXPECT_EQ(compiler::treeJson(sources[0].Tree.Children[1].Children[0].Children[0]),
              "{\n"
              "  \"Kind\": \"let\",\n  \"Value\": \"c\",\n  \"Line\": 3,\n  \"Children\": [\n"
              "    {\n      \"Kind\": \"enumvalue\",\n      \"Value\": \"Cor\",\n      \"Line\": 3,\n"
              "      \"Children\": [\n"
              "        {\n          \"Kind\": \"literal\",\n          \"Value\": \"2\",\n          \"Line\": 3\n        }\n"
              "      ]\n    }\n  ]\n}");
    // Only a bare enum name is rewritten: x.Cor.B stays a member chain.
    const compiler::Node& call = sources[0].Tree.Children[1].Children[0].Children[1].Children[0];
    // Child 0 of the call is the callee, so children 1 and 2 are its two arguments.
    EXPECT_EQ(compiler::kindName(call.Children[1].Kind), "enumvalue");
    EXPECT_EQ(compiler::kindName(call.Children[2].Kind), "member");
    // A module without enums is not walked.
    EXPECT_EQ(compiler::kindName(sources[3].Tree.Children[0].Children[0].Children[0].Children[0].Children[1].Kind),
              "member");
}

// Each case is a whole file. When the empty-or-duplicate error and the reserved-name error both
// apply, only the first is reported. A nested enum is an error only in a module that has top-level
// enums. A class field or method may reuse an enum's name; a parameter, loop variable, function or
// record may not.
TEST(Enums, Errors) {
    struct Case {
        const char* name;
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"empty", "enum Cor {}\n", "m.vel:1: E003 enum: enum vazio ou duplicado"},
        {"empty and reserved", "\nenum int {}\n", "m.vel:2: E003 enum: enum vazio ou duplicado"},
        {"duplicate in one file", "enum Cor { A }\nenum Cor { B }\n", "m.vel:2: E003 enum: enum vazio ou duplicado"},
        {"reserved", "enum Option { A }\n", "m.vel:1: E003 enum: nome reservado"},
        {"reserved any", "enum any { A }\n", "m.vel:1: E003 enum: nome reservado"},
        {"duplicate variant", "enum Cor {\n    A\n    B\n    A\n}\n", "m.vel:4: E003 enum: variante duplicada"},
        {"nested enum", "enum Cor { A }\nfn f() {\n    enum Dia { B }\n}\n", "m.vel:3: E003 enum: enum deve estar no nível do módulo"},
        {"nested enum without top-level enums", "fn f() {\n    enum Dia { B }\n}\n", "ok"},
        {"conversion", "enum Cor { A }\nfn f() {\n    let c = Cor(0)\n}\n", "m.vel:3: E003 enum: use Enum.Variante, não conversão direta"},
        {"missing variant", "enum Cor { A }\nfn f() {\n    print(Cor.Z)\n}\n", "m.vel:3: E003 enum: variante inexistente"},
        {"parameter shadows", "enum Cor { A }\nfn f(\n    Cor: int) {}\n", "m.vel:2: E003 enum: nome de enum não pode ser sombreado"},
        {"loop variable shadows", "enum Cor { A }\nfn f() {\n    for Cor in [1] {}\n}\n", "m.vel:3: E003 enum: nome de enum não pode ser sombreado"},
        {"public function shadows", "enum Cor { A }\npub fn Cor() {}\n", "m.vel:2: E003 enum: nome de enum não pode ser sombreado"},
        {"record shadows", "enum Cor { A }\nstruct Cor { x: int }\n", "m.vel:2: E003 enum: nome de enum não pode ser sombreado"},
        {"field and method may reuse the name", "enum Cor { A }\nclass C {\n    Cor: int\n    fn Cor() {}\n}\n", "ok"},
        // Enums of more than sixteen variants are looked up through a table.
        {"duplicate variant in a long enum", "enum L { A, B, C, D, E, F, G, H, I, J, K, M, N, O, P, Q, R, A }\n",
         "m.vel:1: E003 enum: variante duplicada"},
        {"last variant of a long enum", "enum L { A, B, C, D, E, F, G, H, I, J, K, M, N, O, P, Q, R }\nfn f() {\n    print(L.R)\n}\n",
         "ok"},
        {"missing variant of a long enum",
         "enum L { A, B, C, D, E, F, G, H, I, J, K, M, N, O, P, Q, R }\nfn f() {\n    print(L.R, L.Z)\n}\n",
         "m.vel:3: E003 enum: variante inexistente"},
    };
    // Each text is prepared as m.vel of module main.
    for (const Case& c : cases) EXPECT_EQ(prepared(c.text), c.error) << c.name;
}

TEST(Enums, ModulesHaveTablesOfTheirOwn) {
    std::vector<compiler::Source> twoFiles = testing_support::sourceList(
        sourceFromText("a.vel", "loja", "enum Cor { A }\n"),
        sourceFromText("b.vel", "loja", "\nenum Cor { B }\n"));
    EXPECT_EQ(prepared(twoFiles), "b.vel:2: E003 enum: enum vazio ou duplicado");
    std::vector<compiler::Source> twoModules = testing_support::sourceList(
        sourceFromText("a.vel", "loja", "enum Cor { A }\n"),
        sourceFromText("b.vel", "caixa", "enum Cor { B }\n"));
    EXPECT_EQ(prepared(twoModules), "ok");
}

// The table is filled in name order from the names' first bytes; names that share
// those bytes, or that begin with another name, still come in the order of their texts.
TEST(Enums, TableInNameOrderWhateverTheNamesShare) {
    std::vector<compiler::Source> sources = testing_support::sourceList(sourceFromText(
        "m.vel", "main",
        "enum EstadoDoPedidoMuitoLongoB { B, A }\nenum EstadoDoPedidoMuitoLongoA { A }\n"
        "enum EstadoDoPedidoMuit { Ação, Acao }\nenum Estado { X }\nenum Ação { Y }\nenum Acao { Z }\n"));
    ASSERT_EQ(prepared(sources), "ok");
    std::vector<std::string> names;
    for (const auto& [name, variants] : sources[0].Enums) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Acao", "Ação", "Estado", "EstadoDoPedidoMuit",
                                               "EstadoDoPedidoMuitoLongoA", "EstadoDoPedidoMuitoLongoB"}));
    // Variant numbers keep the order of declaration, not the order of names: B=0 and A=1; likewise
    // Ação=0 and Acao=1.
    EXPECT_EQ(sources[0].Enums.at("EstadoDoPedidoMuitoLongoB"), (std::map<std::string, int>{{"A", 1}, {"B", 0}}));
    EXPECT_EQ(sources[0].Enums.at("EstadoDoPedidoMuit"), (std::map<std::string, int>{{"Acao", 1}, {"Ação", 0}}));
}

// With the generic pass, one walk does both: the error reported is still the one the
// passes run in turn would report, though the walk reaches a specialised copy (kept at
// the end of its declaring file) only after the statements of later files.
TEST(Enums, ErrorsAfterGenericsAsInTurn) {
    const std::string generic = "enum Cor { A }\nfn id[T](x: T) -> T {\n    print(Cor.Z)\n    return x\n}\n";
    struct Case {
        const char* name;
        std::string a;
        std::string b;
        const char* error;
    };
    const Case cases[] = {
        {"copy in an earlier file", generic, "fn f() {\n    print(id[int](1))\n}\nfn g() {\n    let Cor = 1\n}\n",
         "a.vel:3: E003 enum: variante inexistente"},
        {"statement before the copy", generic + "fn f() {\n    print(id[int](1))\n}\nfn g() {\n    let Cor = 1\n}\n",
         "", "a.vel:10: E003 enum: nome de enum não pode ser sombreado"},
        {"generic error in a later file", "enum Cor { A }\nfn g() {\n    let Cor = 1\n}\n",
         "fn f() {\n    print(Some[float64](1.0))\n}\n",
         "b.vel:2: E003 generic: constructor requer argumento de tipo escalar explícito"},
        {"empty enum before the copy's error", "enum Cor {}\nfn id[T](x: T) -> T {\n    print(Cor.Z)\n    return x\n}\n",
         "fn f() {\n    print(id[int](1))\n}\n", "a.vel:1: E003 enum: enum vazio ou duplicado"},
    };
    // Both files are in module m, so they share one enum table.
    for (const Case& c : cases) {
        std::vector<compiler::Source> sources =
            testing_support::sourceList(sourceFromText("a.vel", "m", c.a), sourceFromText("b.vel", "m", c.b));
        std::string error = "ok";
        try {
            compiler::specializeGenericsAndPrepareEnums(sources);
        } catch (const support::Error& e) {
            error = std::string(e.text());
        }
        EXPECT_EQ(error, c.error) << c.name;
    }
}

}  // namespace
