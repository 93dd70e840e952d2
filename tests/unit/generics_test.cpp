#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/passes.h"
#include "fixture_tree.h"
#include "support/error.h"
#include "support/files.h"
#include "syntax/parser.h"
#include "syntax/source.h"
#include "tree_shape.h"

namespace {

using compiler::Node;
using compiler::Source;

// `path` is what error messages print before the line. Files sharing a `module` share one
// namespace for generics, interfaces and generated records, as the cross-file cases show.
struct File {
    std::string path;
    std::string module;
    std::string text;
};

// Each file is parsed on its own and kept in the given order. That order decides which file counts
// as first when the pass places a generated record.
std::vector<Source> sourcesOf(const std::vector<File>& files) {
    std::vector<Source> sources;
    for (const File& file : files) {
        Source source;
        source.Path = file.path;
        source.Module = file.module;
        source.Body = file.text;
        source.Tree = compiler::Parse(file.text);
        sources.push_back(std::move(source));
    }
    return sources;
}

// The entry file alone.
std::vector<File> mainFile(const std::string& text) { return {{"main.vel", "main", text}}; }

// Parsing runs before the try block, so only what specializeGenerics throws is turned into text.
// The result is "no error" when the pass returns normally.
std::string errorOf(const std::vector<File>& files) {
    std::vector<Source> sources = sourcesOf(files);
    try {
        compiler::specializeGenerics(sources);
    } catch (const support::Error& e) {
        return std::string(e.text());
    }
    return "no error";
}

// One line per top-level statement of a source.
std::vector<std::string> statements(const Source& source) {
    std::vector<std::string> out;
    // One string per statement lets a whole file be compared as a vector, and a mismatch shows the
    // statement that differs.
    for (const Node& statement : source.Tree.Children) out.push_back(testing_support::treeShape(statement));
    return out;
}

// The top-level statements of every file after the pass.
std::vector<std::vector<std::string>> specialized(const std::vector<File>& files) {
    // The pass changes `sources` in place. Generated functions and records are appended after a
    // file's own statements, which is why they come last in the expected vectors.
    std::vector<Source> sources = sourcesOf(files);
    compiler::specializeGenerics(sources);
    std::vector<std::vector<std::string>> out;
    for (const Source& source : sources) out.push_back(statements(source));
    return out;
}

// `.front()` is the only file, main.vel.
std::vector<std::string> specializedMain(const std::string& text) { return specialized(mainFile(text)).front(); }

struct ErrorCase {
    const char* name;
    std::vector<File> files;
    std::string error;
};

// Each case builds fresh sources, so one case's rewrite cannot reach the next.
void expectErrors(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) EXPECT_EQ(errorOf(c.files), c.error) << c.name;
}

TEST(Generics, DeclarationErrors) {
    expectErrors({
        {"empty interface", mainFile("fn a() {}\ninterface Vazia {\n}\n"),
         "main.vel:2: E003 generic: interface vazia ou duplicada"},
        {"interface twice in one module",
         {{"a.vel", "m", "interface Show {\n  fn show() -> string\n}\n"},
          {"b.vel", "m", "\ninterface Show {\n  fn show() -> string\n}\n"}},
         "b.vel:2: E003 generic: interface vazia ou duplicada"},
        {"empty interface is reported before its neighbours' methods",
         mainFile("interface Vazia {\n}\ninterface D {\n  fn a()\n  fn a()\n}\n"),
         "main.vel:1: E003 generic: interface vazia ou duplicada"},
        {"method twice", mainFile("interface S {\n  fn a(x: int)\n  fn b()\n  fn a()\n}\n"),
         "main.vel:4: E003 generic: método duplicado na interface"},
        // Params and results carry the line of their interface statement.
        {"slice param", mainFile("\n\ninterface S {\n  fn a(p: []int)\n}\n"),
         "main.vel:3: E003 generic: assinatura de interface requer tipo escalar"},
        {"record result", mainFile("struct P {\n  x: int\n}\ninterface S {\n  fn a(x: float64) -> P\n}\n"),
         "main.vel:4: E003 generic: assinatura de interface requer tipo escalar"},
        {"option param", mainFile("interface S {\n  fn a(x: Option[int])\n}\n"),
         "main.vel:1: E003 generic: assinatura de interface requer tipo escalar"},
        {"plain function named like a generic one",
         mainFile("fn max[T](a: T) -> T { return a }\nfn max() {}\n"),
         "main.vel:2: E003 generic: símbolo duplicado"},
        {"record named like a generic function in another file of the module",
         {{"a.vel", "m", "fn id[T](a: T) -> T { return a }\n"}, {"b.vel", "m", "\n\nstruct id {\n  x: int\n}\n"}},
         "b.vel:3: E003 generic: símbolo duplicado"},
        {"function before the interface of its name",
         mainFile("fn Show() {}\ninterface Show {\n  fn show() -> string\n}\n"),
         "main.vel:1: E003 generic: símbolo conflita com interface"},
        {"function after the interface of its name",
         mainFile("interface Show {\n  fn show() -> string\n}\nfn Show() {}\n"),
         "main.vel:4: E003 generic: símbolo conflita com interface"},
        {"generic function named like an interface",
         mainFile("interface Show {\n  fn show() -> string\n}\nfn Show[T](x: T) {}\n"),
         "main.vel:4: E003 generic: símbolo conflita com interface"},
        {"public generic", mainFile("\npub fn id[T](x: T) -> T { return x }\n"),
         "main.vel:2: E003 generic: generics públicos ainda não suportados"},
        {"public generic main is reported as public first", mainFile("pub fn main[T]() {}\n"),
         "main.vel:1: E003 generic: generics públicos ainda não suportados"},
        {"generic main", mainFile("fn main[T]() {}\n"),
         "main.vel:1: E003 generic: nome genérico inválido ou duplicado"},
        {"generic after a plain function of its name", mainFile("fn f() {}\nfn f[T](x: T) {}\n"),
         "main.vel:2: E003 generic: nome genérico inválido ou duplicado"},
        {"generic twice across files of a module",
         {{"a.vel", "m", "fn f[T](x: T) {}\n"}, {"b.vel", "m", "fn g() {}\nfn f[U](x: U) {}\n"}},
         "b.vel:2: E003 generic: nome genérico inválido ou duplicado"},
        {"reserved type parameter", mainFile("fn f[float](x: float) {}\n"),
         "main.vel:1: E003 generic: parâmetro de tipo reservado"},
        {"unknown constraint", mainFile("fn f[T: Show](x: T) {}\n"),
         "main.vel:1: E003 generic: interface desconhecida: Show"},
        {"constraint of another module",
         {{"main.vel", "main", "interface Show {\n  fn show() -> string\n}\n"},
          {"m.vel", "m", "\nfn f[T: Show](x: T) {}\n"}},
         "m.vel:2: E003 generic: interface desconhecida: Show"},
    });
}

// Declarations that the phases above accept: the same names in different modules.
TEST(Generics, NamesAreLocalToTheirModule) {
    // The same interface and generic names pass in two different modules. The generics are never
    // called, so they get no copies, and interfaces and generic declarations leave no statement
    // behind: only g and Show2 remain. Show2 shows that only an exact name conflicts with
    // interface Show.
    const auto result = specialized({
        {"main.vel", "main", "interface Show {\n  fn show() -> string\n}\nfn f[T](x: T) {}\nfn g() {}\n"},
        {"m.vel", "m", "interface Show {\n  fn show() -> string\n}\nfn f[T](x: T) {}\nfn Show2() {}\n"},
    });
    EXPECT_EQ(result, (std::vector<std::vector<std::string>>{{"fn=g@5(block@5)"}, {"fn=Show2@5(block@5)"}}));
}

TEST(Generics, UseErrors) {
    const std::string max = "fn max[T](a: T, b: T) -> T { return a }\n";
    const std::string point = "struct Point {\n  x: int\n}\n";  // lines 2 to 4 after max
    expectErrors({
        {"public parameter", mainFile("\npub fn f(x: Option[int]) {}\n"),
         "main.vel:2: E003 generic: Option/Result em assinatura pública ainda não suportado"},
        {"public result", mainFile("pub fn f(a: int) -> Result[string] { return g() }\n"),
         "main.vel:1: E003 generic: Option/Result em assinatura pública ainda não suportado"},
        {"composite argument", mainFile("fn f() {\n  let x: Option[[]int] = g()\n}\n"),
         "main.vel:2: E003 generic: tipo composto não suportado"},
        {"float64 argument", mainFile("fn f(a: int,\n  b: Option[float64]) {}\n"),
         "main.vel:2: E003 generic: Option/Result requer tipo escalar"},
        {"record argument", mainFile(point + "fn f() {\n  let r: Result[Point] = g()\n}\n"),
         "main.vel:5: E003 generic: Option/Result requer tipo escalar"},
        {"user record with the generated name",
         mainFile("struct __vr_Option_int {\n  has: bool\n}\nfn f() {\n  let o = Some[int](1)\n}\n"),
         "main.vel:5: E003 generic: colisão de tipo especializado"},
        {"user function in another file with the generated name",
         {{"a.vel", "m", "fn f(r: Result[bool]) {}\n"}, {"b.vel", "m", "fn __vr_Result_bool() {}\n"}},
         "a.vel:1: E003 generic: colisão de tipo especializado"},
        {"generic without type argument", mainFile(max + "fn main() {\n  let x = max(1, 2)\n}\n"),
         "main.vel:3: E003 generic: use argumento de tipo explícito: max[int](...)"},
        {"constructor at float64", mainFile("fn f() {\n  let o = Some[float64](1.5)\n}\n"),
         "main.vel:2: E003 generic: constructor requer argumento de tipo escalar explícito"},
        {"constructor at a record", mainFile(point + "fn f(p: Point) {\n  let o = Ok[Point](p)\n}\n"),
         "main.vel:5: E003 generic: constructor requer argumento de tipo escalar explícito"},
        {"constructor at a literal", mainFile("fn f() {\n  let o = Some[1](1)\n}\n"),
         "main.vel:2: E003 generic: constructor requer argumento de tipo escalar explícito"},
        {"None with an argument", mainFile("fn f() {\n  let o = None[int](1)\n}\n"),
         "main.vel:2: E003 generic: quantidade de argumentos inválida"},
        {"Some without an argument", mainFile("fn f() {\n  let o = Some[int]()\n}\n"),
         "main.vel:2: E003 generic: quantidade de argumentos inválida"},
        {"Ok with two arguments", mainFile("fn f() {\n  let o = Ok[int](1, 2)\n}\n"),
         "main.vel:2: E003 generic: quantidade de argumentos inválida"},
        {"Err without an argument", mainFile("fn f() {\n  let o = Err[string]()\n}\n"),
         "main.vel:2: E003 generic: quantidade de argumentos inválida"},
        {"the record collision comes before the argument count",
         mainFile("fn __vr_Option_int() {}\nfn f() {\n  let o = None[int](1)\n}\n"),
         "main.vel:3: E003 generic: colisão de tipo especializado"},
        {"generic at float64", mainFile(max + "fn main() {\n  let x = max[float64](1.0, 2.0)\n}\n"),
         "main.vel:3: E003 generic: tipo permitido: escalar ou registro local"},
        {"generic at a literal", mainFile(max + "fn main() {\n  let x = max[3](1, 2)\n}\n"),
         "main.vel:3: E003 generic: tipo permitido: escalar ou registro local"},
        {"generic at a record of another module",
         {{"main.vel", "main", max + "fn main() {\n  let x = max[Point](a, b)\n}\n"},
          {"m.vel", "m", point}},
         "main.vel:3: E003 generic: tipo permitido: escalar ou registro local"},
        {"user function with the specialised name",
         mainFile(max + "fn __vr_generic_max_int() {}\nfn main() {\n  let x = max[int](1, 2)\n}\n"),
         "main.vel:4: E003 generic: colisão de nome especializado"},
        // Both would be named __vr_generic_a_b_c; the second must not silently call the first.
        {"two instantiations spelled alike",
         mainFile("struct c {\n  x: int\n}\nstruct b_c {\n  x: int\n}\n"
                  "fn a_b[T](x: T) {}\nfn a[T](x: T) {}\n"
                  "fn main() {\n  a_b[c](p)\n  a[b_c](q)\n}\n"),
         "main.vel:11: E003 generic: colisão de nome especializado"},
        // Errors inside a specialised copy name the declaring file and the copied line.
        {"record type argument reaching an Option inside the copy",
         {{"a.vel", "m", "\nfn pack[T](x: T) -> Option[T] { return Some[T](x) }\n"},
          {"b.vel", "m", point + "fn f(p: Point) {\n  let o = pack[Point](p)\n}\n"}},
         "a.vel:2: E003 generic: Option/Result requer tipo escalar"},
    });
}

// A class satisfies an interface when it has each of its methods with matching parameter and
// result types. float64 and float count as one type, and parameter names are ignored, so
// area(fator: float64) -> float64 meets area(escala: float) -> float. The constrained generic is
// then copied for the class like any other type.
TEST(Generics, InterfaceConstraints) {
    const std::string declarations =
        "interface Medida {\n"
        "  fn area(escala: float) -> float\n"
        "  fn nome() -> string\n"
        "}\n"
        "fn maior[T: Medida](a: T) -> T { return a }\n";  // line 5
    const std::string square =
        "class Quadrado {\n"  // line 6
        "  lado: float\n"
        "  fn area(fator: float64) -> float64 { return fator }\n"
        "  fn nome() -> string { return \"q\" }\n"
        "}\n";
    // float64 and float are one type, and parameter names do not count.
    EXPECT_EQ(specializedMain(declarations + square + "fn main() {\n  let q = maior[Quadrado](x)\n}\n"),
              (std::vector<std::string>{
                  "class=Quadrado@6(field=lado@7(type=float@7) "
                  "method=area@8(param=fator@8(type=float64@8) result@8(type=float64@8) "
                  "block@8(return@8(name=fator@8))) "
                  "method=nome@9(result@9(type=string@9) block@9(return@9(literal=\"q\"@9))))",
                  "fn=main@11(block@11(let=q@12(call@12(name=__vr_generic_maior_Quadrado@12 name=x@12))))",
                  "fn=__vr_generic_maior_Quadrado@5(param=a@5(type=Quadrado@5) result@5(type=Quadrado@5) "
                  "block@5(return@5(name=a@5)))",
              }));

    const std::string unsatisfied = "main.vel:12: E003 generic: tipo não satisfaz interface Medida";
    const auto withRecord = [&](const std::string& record, const std::string& typeArgument) {
        return mainFile(declarations + record + "fn main() {\n  let q = maior[" + typeArgument + "](x)\n}\n");
    };
    // A scalar has no methods and a struct declares none, so neither can satisfy Medida. A missing
    // method, a different parameter type or a missing result each fail in the same way.
    expectErrors({
        {"scalar", withRecord(square, "int"), unsatisfied},
        {"record without a method",
         withRecord("class Quadrado {\n  lado: float\n  fn area(f: float) -> float { return f }\n\n}\n", "Quadrado"),
         unsatisfied},
        {"method with another parameter type",
         withRecord("class Quadrado {\n  lado: float\n  fn area(f: int) -> float { return 1.0 }\n"
                    "  fn nome() -> string { return \"q\" }\n}\n",
                    "Quadrado"),
         unsatisfied},
        {"method without the result",
         withRecord("class Quadrado {\n  lado: float\n  fn area(f: float) {}\n"
                    "  fn nome() -> string { return \"q\" }\n}\n",
                    "Quadrado"),
         unsatisfied},
        {"struct has no methods", withRecord("struct Quadrado {\n  lado: float\n\n\n}\n", "Quadrado"), unsatisfied},
    });
}

// One copy is made per distinct type argument: both max[int] calls name the same function. Copies
// are appended in order of first use, int before float.
TEST(Generics, SpecialisedFunctionsAreAppendedOncePerType) {
    EXPECT_EQ(specializedMain("fn max[T](a: T, b: T) -> T { return a }\n"
                              "fn main() {\n"
                              "  let x = max[int](1, 2)\n"
                              "  let y = max[float](1.5, 2.5)\n"
                              "  let z = max[int](3, 4)\n"
                              "}\n"),
              (std::vector<std::string>{
                  "fn=main@2(block@2("
                  "let=x@3(call@3(name=__vr_generic_max_int@3 literal=1@3 literal=2@3)) "
                  "let=y@4(call@4(name=__vr_generic_max_float@4 literal=1.5@4 literal=2.5@4)) "
                  "let=z@5(call@5(name=__vr_generic_max_int@5 literal=3@5 literal=4@5))))",
                  "fn=__vr_generic_max_int(param=a(type=int) param=b(type=int) result(type=int) "
                  "block(return(name=a)))",
                  "fn=__vr_generic_max_float(param=a(type=float) param=b(type=float) result(type=float) "
                  "block(return(name=a)))",
              }));
}

// In the expected order, the copies main asks for come first, in call order. Only after them do
// the Option record and id's copy appear, which are met while walking wrap's copy.
TEST(Generics, NestedCallsAreInstantiatedThroughTheWorkList) {
    // wrap's copy uses Option[T], Some[T] and id[T]: each is made at int, in the order
    // the copy meets them; the recursive call of loop reuses its own copy.
    EXPECT_EQ(specializedMain("fn id[T](x: T) -> T { return x }\n"
                              "fn wrap[T](x: T) -> Option[T] { return Some[T](id[T](x)) }\n"
                              "fn loop[T](x: T) { loop[T](x) }\n"
                              "fn main() {\n"
                              "  let w = wrap[int](1)\n"
                              "  loop[bool](true)\n"
                              "}\n"),
              (std::vector<std::string>{
                  "fn=main@4(block@4(let=w@5(call@5(name=__vr_generic_wrap_int@5 literal=1@5)) "
                  "expr@6(call@6(name=__vr_generic_loop_bool@6 literal=true@6))))",
                  "fn=__vr_generic_wrap_int@2(param=x@2(type=int@2) result@2(type=__vr_Option_int@2) "
                  "block@2(return@2(call@2(name=__vr_Option_int@2 literal=true@2 "
                  "call@2(name=__vr_generic_id_int@2 name=x@2)))))",
                  "fn=__vr_generic_loop_bool@3(param=x@3(type=bool@3) "
                  "block@3(expr@3(call@3(name=__vr_generic_loop_bool@3 name=x@3))))",
                  "struct=__vr_Option_int@2(field=has@2(type=bool@2) field=value@2(type=int@2))",
                  "fn=__vr_generic_id_int(param=x(type=int) result(type=int) block(return(name=x)))",
              }));
}

// Each constructor becomes a call of its record with every field given. Some and Ok set the flag
// true, while None and Err set it false, and the field left out gets its type's zero literal. For
// example, Err[float]("falhou") becomes __vr_Result_float(false, 0.0, "falhou"). There is one
// record per type, placed at the line of its first use.
TEST(Generics, ConstructorsBecomeRecordLiterals) {
    EXPECT_EQ(specializedMain("fn f(x: int) {\n"
                              "  let a = Some[int](5)\n"
                              "  let b = None[string]()\n"
                              "  let c = Ok[bool](x > 1)\n"
                              "  let d = Err[float](\"falhou\")\n"
                              "  let e = None[int]()\n"
                              "  let g = Some(5)\n"
                              "}\n"),
              (std::vector<std::string>{
                  "fn=f(param=x(type=int) block("
                  "let=a@2(call@2(name=__vr_Option_int@2 literal=true@2 literal=5@2)) "
                  "let=b@3(call@3(name=__vr_Option_string@3 literal=false@3 literal=\"\"@3)) "
                  "let=c@4(call@4(name=__vr_Result_bool@4 literal=true@4 binary=>@4(name=x@4 literal=1@4) "
                  "literal=\"\"@4)) "
                  "let=d@5(call@5(name=__vr_Result_float@5 literal=false@5 literal=0.0@5 literal=\"falhou\"@5)) "
                  "let=e@6(call@6(name=__vr_Option_int@6 literal=false@6 literal=0@6)) "
                  // Without a type argument the call is left to validation.
                  "let=g@7(call@7(name=Some@7 literal=5@7))))",
                  "struct=__vr_Option_int@2(field=has@2(type=bool@2) field=value@2(type=int@2))",
                  "struct=__vr_Option_string@3(field=has@3(type=bool@3) field=value@3(type=string@3))",
                  "struct=__vr_Result_bool@4(field=ok@4(type=bool@4) field=value@4(type=bool@4) "
                  "field=error@4(type=string@4))",
                  "struct=__vr_Result_float@5(field=ok@5(type=bool@5) field=value@5(type=float@5) "
                  "field=error@5(type=string@5))",
              }));
}

TEST(Generics, OptionTypesInSignaturesAndBindings) {
    EXPECT_EQ(specializedMain("fn f(x: Option[int], y: Option) -> Result[string] {\n"
                              "  let z: Option[int] = x\n"
                              "  let m: map[string]Option[bool] = {}\n"
                              "}\n"),
              (std::vector<std::string>{
                  "fn=f(param=x(type=__vr_Option_int) param=y(type=Option) result(type=__vr_Result_string) "
                  "block(let=z@2(type=__vr_Option_int@2 name=x@2) "
                  "let=m@3(type=map@3(type=string@3 type=__vr_Option_bool@3) map@3)))",
                  "struct=__vr_Option_int(field=has(type=bool) field=value(type=int))",
                  "struct=__vr_Result_string(field=ok(type=bool) field=value(type=string) field=error(type=string))",
                  "struct=__vr_Option_bool@3(field=has@3(type=bool@3) field=value@3(type=bool@3))",
              }));
}

TEST(Generics, DeclarationsGoToTheDeclaringOrFirstUsingFile) {
    const auto result = specialized({
        // The generic is declared in a.vel, so its copy goes there; b.vel uses Option[int]
        // first, so the record goes there and the copy in a.vel reuses it.
        {"a.vel", "m", "fn pack[T](x: T) -> Option[T] { return Some[T](x) }\n"},
        {"b.vel", "m", "fn usar() {\n  let o: Option[int] = pack[int](1)\n}\n"},
        {"c.vel", "m", "fn outro(o: Option[int]) {}\n"},
        // Another module has a record of its own, and cannot see pack.
        {"n.vel", "n", "fn f(o: Option[int]) {\n  let p = pack[int](1)\n}\n"},
    });
    // In module n, pack[int] stays a plain index of the name pack: pack is declared only in module
    // m, and no error is raised here. Module n gets its own Option[int] record, and c.vel reuses
    // the one in b.vel.
    EXPECT_EQ(result, (std::vector<std::vector<std::string>>{
                          {"fn=__vr_generic_pack_int(param=x(type=int) result(type=__vr_Option_int) "
                           "block(return(call(name=__vr_Option_int literal=true name=x))))"},
                          {"fn=usar(block(let=o@2(type=__vr_Option_int@2 call@2(name=__vr_generic_pack_int@2 "
                           "literal=1@2))))",
                           "struct=__vr_Option_int@2(field=has@2(type=bool@2) field=value@2(type=int@2))"},
                          {"fn=outro(param=o(type=__vr_Option_int) block)"},
                          {"fn=f(param=o(type=__vr_Option_int) block(let=p@2(call@2(index@2(name=pack@2 "
                           "name=int@2) literal=1@2))))",
                           "struct=__vr_Option_int(field=has(type=bool) field=value(type=int))"},
                      }));
}

// Only a public signature is kept from Option[...]; a public function's body may use it, and its
// record is generated. A bare Option parameter is not rejected and stays as written.
TEST(Generics, PublicFunctionsMayUseOptionInTheirBodies) {
    EXPECT_EQ(specializedMain("pub fn f(x: Option, y: int) -> int {\n  let o: Option[int] = Some[int](y)\n"
                              "  return y\n}\n"),
              (std::vector<std::string>{
                  "fn=pub f(param=x(type=Option) param=y(type=int) result(type=int) "
                  "block(let=o@2(type=__vr_Option_int@2 call@2(name=__vr_Option_int@2 literal=true@2 name=y@2)) "
                  "return@3(name=y@3)))",
                  "struct=__vr_Option_int@2(field=has@2(type=bool@2) field=value@2(type=int@2))",
              }));
}

// resolveSources reads from disk, starting at main.vel, and runs the pass during resolution. The
// util module comes second. Its unused interface and its generic leave no statement behind, while
// escolha's copy and the Result record follow primeiro in that file.
TEST(Generics, RunsInsideModuleResolution) {
    support::TempDir temp("velora-unit-");
    testing_support::writeTree(temp.path(), {
        {"main.vel", "import app.util\nfn main() {\n  let r = util.primeiro()\n}\n"},
        {"src/util/util.vel",
         "module util\n"
         "interface Nomeado {\n  fn nome() -> string\n}\n"
         "fn escolha[T](a: T) -> Result[T] { return Ok[T](a) }\n"
         "pub fn primeiro() -> int {\n  let r = escolha[int](1)\n  return 1\n}\n"},
    });
    const compiler::ResolvedSources resolved =
        compiler::resolveSources(temp.path(), temp.path() + "/main.vel");
    // Stops the test here so that indexing sources[1] below cannot run past the end.
    ASSERT_EQ(resolved.sources.size(), 2u);
    EXPECT_EQ(statements(resolved.sources[1]),
              (std::vector<std::string>{
                  "fn=pub primeiro@6(result@6(type=int@6) block@6(let=r@7(call@7(name=__vr_generic_escolha_int@7 "
                  "literal=1@7)) return@8(literal=1@8)))",
                  "fn=__vr_generic_escolha_int@5(param=a@5(type=int@5) result@5(type=__vr_Result_int@5) "
                  "block@5(return@5(call@5(name=__vr_Result_int@5 literal=true@5 name=a@5 literal=\"\"@5))))",
                  "struct=__vr_Result_int@5(field=ok@5(type=bool@5) field=value@5(type=int@5) "
                  "field=error@5(type=string@5))",
              }));

    // Rewrites util.vel so that max is called without a type argument before it is declared; it is
    // still treated as a generic. The error names the file by its full path on disk and the call's
    // line, 4.
    testing_support::writeTree(temp.path(), {{"src/util/util.vel", "module util\n\nfn f() {\n  max(1)\n}\n"
                                                                   "fn max[T](a: T) {}\n"}});
    try {
        compiler::resolveSources(temp.path(), temp.path() + "/main.vel");
        ADD_FAILURE() << "no error";
    } catch (const support::Error& e) {
        EXPECT_EQ(e.text(), temp.path() + "/src/util/util.vel:4: E003 generic: use argumento de tipo explícito: "
                                          "max[int](...)");
    }
}


}  // namespace
