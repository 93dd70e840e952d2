// The Go emitter: exact gofmt-formatted texts of small modules, the text before
// formatting, and proof with the real Go toolchain that a module using every
// operation and terminator builds and prints what its flow says, before and after
// the optimizer.
#include <gtest/gtest.h>

#include "captured_run.h"
#include "flow/emit_go.h"
#include "flow/flow.h"
#include "flow_builders.h"
#include "platform/process.h"
#include "support/files.h"

namespace {

using flow::Instr;
using flowtest::blk;
using flowtest::branch;
using flowtest::fn;
using flowtest::ins;
using flowtest::jump;
using flowtest::mainOf;
using flowtest::mod;
using flowtest::ret;

// Tests that need the real toolchain call this and skip when `go` cannot be found on PATH.
bool goAvailable() { return platform::lookPath("go").has_value(); }

// fn0 adds its two int parameters; main calls it and formats the sum.
flow::Module sumModule() {
    // The callee's slots 1 and 2 are its parameters and slot 3 holds the sum. Main's four slots
    // are filled in order: two constants, the call result and the formatted string. The emitter
    // names the callee `fn0` and each slot `v<number>`, as the expected texts below show.
    return mod({fn("soma", 2, "int", {"int", "int", "int"}, {blk(0, {ins("add", 3, {1, 2})}, ret({3}))}),
                mainOf({"int", "int", "int", "string"}, {ins("const", 1, {}, "2"), ins("const", 2, {}, "3"),
                                                         ins("call", 3, {1, 2}, "soma"), ins("format", 4, {3})})});
}

// This needs no toolchain, since nothing is formatted. Parameters are joined with a bare comma,
// and a void result leaves two spaces before `{`. Every slot gets `_ = vN` so unused variables
// still compile, but parameters get no `var`. Each body opens with `goto B0` so the first label is
// always reached by a jump.
TEST(FlowEmitGo, TextBeforeFormattingFollowsTheTemplates) {
    EXPECT_EQ(flow::emitGoUnformatted(sumModule()),
              "package main\n"
              "import \"fmt\"\n"
              "func fn0(v1 int,v2 int) int {\n"
              "_ = v1\n"
              "_ = v2\n"
              "var v3 int\n"
              "_ = v3\n"
              "goto B0\n"
              "B0:\n"
              "v3 = v1 + v2\n"
              "return v3\n"
              "}\n"
              "func main()  {\n"
              "var v1 int\n"
              "_ = v1\n"
              "var v2 int\n"
              "_ = v2\n"
              "var v3 int\n"
              "_ = v3\n"
              "var v4 string\n"
              "_ = v4\n"
              "goto B0\n"
              "B0:\n"
              "v1 = 2\n"
              "v2 = 3\n"
              "v3 = fn0(v1,v2)\n"
              "v4 = fmt.Sprint(v3)\n"
              "return\n"
              "}\n");
}

// `EmitGo` returns formatted text, so this test skips without `go`. The expected texts differ from
// the unformatted one only in tabs, blank lines around the import, `, ` between arguments and a
// single space before `{`.
TEST(FlowEmitGo, FormattedTexts) {
    if (!goAvailable()) GTEST_SKIP() << "go is not on PATH";
    struct Case {
        const char* name;
        flow::Module module;
        const char* text;
    };
    // The first case has no print or format, so no `fmt` import is written. Its branch becomes `if
    // v1 { goto B1 }` followed by `goto B2`. The third case maps `enum:Cor` to `enum0` and
    // `record:P` to `record0`, whose fields are renamed `F0`, `F1` by position, so field "x"
    // becomes `.F0` and "nome" becomes `.F1`. A `map` with no operands becomes an empty literal,
    // and the string constant is copied with its escapes untouched.
    const Case cases[] = {
        {"no import without print or format; a branch",
         mod({fn("main.main", 0, "void", {"bool"},
                 {blk(0, {ins("const", 1, {}, "true")}, branch(1, 1, 2)), blk(1, {}, jump(2)), blk(2, {}, ret())})}),
         "package main\n"
         "\n"
         "func main() {\n"
         "\tvar v1 bool\n"
         "\t_ = v1\n"
         "\tgoto B0\n"
         "B0:\n"
         "\tv1 = true\n"
         "\tif v1 {\n"
         "\t\tgoto B1\n"
         "\t}\n"
         "\tgoto B2\n"
         "B1:\n"
         "\tgoto B2\n"
         "B2:\n"
         "\treturn\n"
         "}\n"},
        {"one format adds the import; fn0 with two parameters; a call with a result", sumModule(),
         "package main\n"
         "\n"
         "import \"fmt\"\n"
         "\n"
         "func fn0(v1 int, v2 int) int {\n"
         "\t_ = v1\n"
         "\t_ = v2\n"
         "\tvar v3 int\n"
         "\t_ = v3\n"
         "\tgoto B0\n"
         "B0:\n"
         "\tv3 = v1 + v2\n"
         "\treturn v3\n"
         "}\n"
         "func main() {\n"
         "\tvar v1 int\n"
         "\t_ = v1\n"
         "\tvar v2 int\n"
         "\t_ = v2\n"
         "\tvar v3 int\n"
         "\t_ = v3\n"
         "\tvar v4 string\n"
         "\t_ = v4\n"
         "\tgoto B0\n"
         "B0:\n"
         "\tv1 = 2\n"
         "\tv2 = 3\n"
         "\tv3 = fn0(v1, v2)\n"
         "\tv4 = fmt.Sprint(v3)\n"
         "\treturn\n"
         "}\n"},
        {"declared types; a const string as written; a map with no operands; enum0(2); a void call",
         mod({fn("diga", 1, "void", {"string"}, {blk(0, {ins("print", 0, {1})}, ret())}),
              mainOf({"float", "[3]float", "map", "string", "int", "record:P", "enum:Cor", "int"},
                     {ins("const", 1, {}, "1.5"), ins("list", 2, {1, 1, 1}), ins("map", 3),
                      ins("const", 4, {}, R"("ol\u00e1\n")"), ins("const", 5, {}, "2"), ins("record", 6, {5, 4}),
                      ins("enum", 7, {}, "2"), ins("field", 8, {6}, "x"), ins("setfield", 0, {6, 4}, "nome"),
                      ins("setindex", 0, {3, 4, 7}), ins("call", 0, {4}, "diga")})},
             {flowtest::enumOf("enum:Cor", {"vermelho", "verde", "azul"})},
             {flowtest::recordOf("record:P", {{"x", "int"}, {"nome", "string"}})}),
         "package main\n"
         "\n"
         "import \"fmt\"\n"
         "\n"
         "type enum0 int\n"
         "type record0 struct {\n"
         "\tF0 int\n"
         "\tF1 string\n"
         "}\n"
         "\n"
         "func fn0(v1 string) {\n"
         "\t_ = v1\n"
         "\tgoto B0\n"
         "B0:\n"
         "\tfmt.Println(v1)\n"
         "\treturn\n"
         "}\n"
         "func main() {\n"
         "\tvar v1 float64\n"
         "\t_ = v1\n"
         "\tvar v2 [3]float64\n"
         "\t_ = v2\n"
         "\tvar v3 map[string]any\n"
         "\t_ = v3\n"
         "\tvar v4 string\n"
         "\t_ = v4\n"
         "\tvar v5 int\n"
         "\t_ = v5\n"
         "\tvar v6 record0\n"
         "\t_ = v6\n"
         "\tvar v7 enum0\n"
         "\t_ = v7\n"
         "\tvar v8 int\n"
         "\t_ = v8\n"
         "\tgoto B0\n"
         "B0:\n"
         "\tv1 = 1.5\n"
         "\tv2 = [3]float64{v1, v1, v1}\n"
         "\tv3 = map[string]any{}\n"
         "\tv4 = \"ol\\u00e1\\n\"\n"
         "\tv5 = 2\n"
         "\tv6 = record0{v5, v4}\n"
         "\tv7 = enum0(2)\n"
         "\tv8 = v6.F0\n"
         "\tv6.F1 = v4\n"
         "\tv3[v4] = v7\n"
         "\tfn0(v4)\n"
         "\treturn\n"
         "}\n"},
    };
    // Each case must give an empty error and exactly the expected text; the case name is streamed
    // so a failure says which one.
    for (const Case& c : cases) {
        const auto [text, error] = flow::EmitGo(c.module);
        EXPECT_EQ(error, "") << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
}

// Version 3 fails the verifier, and `EmitGo` then returns the verifier's message unchanged with
// empty text. This test has no skip, so it expects that result whether or not `go` is on PATH.
TEST(FlowEmitGo, InvalidModuleGivesTheVerifierMessageAndNoText) {
    flow::Module module = sumModule();
    module.Version = 3;
    const auto [text, error] = flow::EmitGo(module);
    EXPECT_EQ(error, "CFG: versão inválida");
    EXPECT_EQ(text, "");
}

// Scalar names map one to one except `float`, which becomes `float64`. Slices and fixed arrays
// keep their brackets and length, even a length as large as 65536, and only map the element type.
TEST(FlowEmitGo, GoTypesOfBuiltInTypes) {
    const std::pair<const char*, const char*> cases[] = {
        {"int", "int"},         {"bool", "bool"},         {"string", "string"},     {"any", "any"},
        {"float", "float64"},   {"map", "map[string]any"}, {"[]float", "[]float64"}, {"[3]float", "[3]float64"},
        {"[65536]string", "[65536]string"},
    };
    // The source type is streamed on failure so the mismatching entry is named.
    for (const auto& [type, go] : cases) EXPECT_EQ(flow::goType(type), go) << type;
}

// Builds a function slot by slot and block by block: every value gets a new slot.
class FunctionBuilder {
public:
    // Parameters take the first slots in order, so with two parameters the first `slot` call
    // returns 3.
    explicit FunctionBuilder(std::vector<flow::Type> params) : slots_(std::move(params)) {}

    // Slot numbers are 1-based: the new slot's number is the vector's size after the push.
    std::int64_t slot(flow::Type type) {
        slots_.push_back(std::move(type));
        return static_cast<std::int64_t>(slots_.size());
    }
    // A fresh slot receives the result, so a value written here is never overwritten unless
    // `write` targets its number later.
    std::int64_t value(std::string op, flow::Type type, std::vector<std::int64_t> args = {}, std::string text = {}) {
        const std::int64_t dest = slot(std::move(type));
        write(std::move(op), dest, std::move(args), std::move(text));
        return dest;
    }
    // The constant's text goes into the instruction's text field unchanged, for example
    // `"9223372036854775807"` or a quoted string literal.
    std::int64_t constant(flow::Type type, std::string text) { return value("const", std::move(type), {}, std::move(text)); }
    // Unlike `value`, this stores into an existing slot. Loops and the branch that fills `word`
    // rely on it to assign the same slot more than once.
    void write(std::string op, std::int64_t dest, std::vector<std::int64_t> args = {}, std::string text = {}) {
        code_.push_back(ins(std::move(op), dest, std::move(args), std::move(text)));
    }
    // Destination 0 marks an instruction with no result, such as print, setindex, setfield or a
    // void call.
    void effect(std::string op, std::vector<std::int64_t> args, std::string text = {}) {
        write(std::move(op), 0, std::move(args), std::move(text));
    }
    // A block's id is the count of blocks already closed, so blocks are numbered 0, 1, 2… in
    // closing order. A terminator may name ids not closed yet. `clear` after the move leaves
    // `code_` surely empty for the next block.
    void close(flow::Term end) {
        blocks_.push_back(blk(static_cast<std::int64_t>(blocks_.size()), std::move(code_), std::move(end)));
        code_.clear();
    }
    // Every slot, parameters included, is passed. `params` must match the length of the vector
    // given to the constructor, because those slots come first.
    flow::Function build(std::string name, std::int64_t params, flow::Type result) const {
        return fn(std::move(name), params, std::move(result), slots_, blocks_);
    }

private:
    // Slot `i` (1-based) has type `slots_[i - 1]`.
    std::vector<flow::Type> slots_;
    // Instructions of the block still open; `close` moves them into `blocks_`.
    std::vector<Instr> code_;
    // Closed blocks, indexed by their own ids.
    std::vector<flow::Block> blocks_;
};

// n! by a loop: a block that tests, a block that multiplies and goes back.
flow::Function factorial() {
    // Slot 1 is the parameter n.
    FunctionBuilder f({"int"});
    // Slots 2, 3 and 4 hold product, counter and the step 1, all set in block 0.
    const std::int64_t product = f.constant("int", "1");
    const std::int64_t i = f.constant("int", "1");
    const std::int64_t one = f.constant("int", "1");
    // Block 0 only initializes and then falls into the test.
    f.close(jump(1));
    // Block 1 computes `i <= n` into slot 5.
    const std::int64_t more = f.value("le", "bool", {i, 1});
    // The branch goes to the body (block 2) while true, else to the exit (block 3).
    f.close(branch(more, 2, 3));
    // These are in-place writes, so each pass updates the same two slots. For n = 5, i runs 1 to 5
    // and product ends at 120.
    f.write("mul", product, {product, i});
    f.write("add", i, {i, one});
    f.close(jump(1));
    // Block 3 returns the product, which is 120 for the call with 5 in main.
    f.close(ret({product}));
    return f.build("fatorial", 1, "int");
}

// Every operation and terminator; the comments give what each print writes.
flow::Module everyOperation() {
    // Parameters are slots 1 and 2, and the add result takes slot 3, which is returned.
    FunctionBuilder sum({"int", "int"});
    sum.close(ret({sum.value("add", "int", {1, 2})}));
    // This function prints its string parameter and returns nothing; main's call with "ab" gives
    // the output line `ab`.
    FunctionBuilder say({"string"});
    say.effect("print", {1});
    say.close(ret());

    FunctionBuilder m({});
    // With a = 7 and b = -3 the line below prints `4 10 -21 -2 1 -7`. Division truncates toward
    // zero (7 / -3 = -2), and the remainder takes the dividend's sign (7 % -3 = 1).
    const std::int64_t a = m.constant("int", "7");
    const std::int64_t b = m.constant("int", "-3");
    m.effect("print", {m.value("add", "int", {a, b}), m.value("sub", "int", {a, b}), m.value("mul", "int", {a, b}),
                       m.value("div", "int", {a, b}), m.value("mod", "int", {a, b}), m.value("neg", "int", {a})});
    const std::int64_t one = m.constant("int", "1");
    // Adding 1 to the largest int64 wraps to `-9223372036854775808`, which checks that overflow
    // wraps rather than fails.
    m.effect("print", {m.value("add", "int", {m.constant("int", "9223372036854775807"), one})});
    const std::int64_t f1 = m.constant("float", "1.5");
    const std::int64_t f2 = m.constant("float", "0.5");
    // 1.5 / 0.5 = 3, printed as `3`. The quotient is kept in its own slot so it can be stored into
    // the map later.
    const std::int64_t quotient = m.value("div", "float", {f1, f2});
    // The results are -1.5, 1.5, 0.75 and 1.
    m.effect("print", {quotient, m.value("neg", "float", {f1}), m.value("copy", "float", {f1}),
                       m.value("mul", "float", {f1, f2}), m.value("sub", "float", {f1, f2})});
    // For 7 against -3: eq false, ne true, lt false, le false, gt true, ge true.
    m.effect("print", {m.value("eq", "bool", {a, b}), m.value("ne", "bool", {a, b}), m.value("lt", "bool", {a, b}),
                       m.value("le", "bool", {a, b}), m.value("gt", "bool", {a, b}), m.value("ge", "bool", {a, b})});
    m.effect("print", {m.value("not", "bool", {m.constant("bool", "true")})});
    // String constants are written as quoted literals, and `\t` stays an escape that the Go
    // compiler turns into a tab.
    const std::int64_t s1 = m.constant("string", R"("ab")");
    const std::int64_t s2 = m.constant("string", R"("c\td")");
    // "ab" + "c\td" gives five bytes, so `len` prints 5. "ab" < "c\td" holds. format(7) + "ab" is
    // `7ab`.
    const std::int64_t joined = m.value("concat", "string", {s1, s2});
    m.effect("print", {joined, m.value("len", "int", {joined}), m.value("lt", "bool", {s1, s2}),
                       m.value("concat", "string", {m.value("format", "string", {a}), s1})});
    const std::int64_t zero = m.constant("int", "0");
    // The list is [7, -3, 1]. `first` reads index 0 before `setindex` writes 7 at index 1, giving
    // `[7 7 1] 7 3`.
    const std::int64_t list = m.value("list", "[]int", {a, b, one});
    const std::int64_t first = m.value("index", "int", {list, zero});
    m.effect("setindex", {list, one, a});
    m.effect("print", {list, first, m.value("len", "int", {list})});
    // The array is printed before and after its writes. `second` reads index 1 (0.5) before index
    // 0 becomes 0.5, giving `[0.5 0.5 1.5] 0.5`.
    const std::int64_t array = m.value("list", "[3]float", {f1, f2, f1});
    m.effect("print", {array});
    const std::int64_t second = m.value("index", "float", {array, one});
    m.effect("setindex", {array, zero, f2});
    m.effect("print", {array, second});
    const std::int64_t keyB = m.constant("string", R"("b")");
    const std::int64_t keyA = m.constant("string", R"("a")");
    // Operands come in key, value pairs: b → 7, a → "ab". `setindex` then replaces b with the
    // float quotient 3, and fmt prints map keys sorted, hence `map[a:ab b:3]`.
    const std::int64_t map = m.value("map", "map", {keyB, a, keyA, s1});
    m.effect("setindex", {map, keyB, quotient});
    // The last operand is a second, empty map, printed as `map[]`.
    m.effect("print", {map, m.value("mapindex", "any", {map, keyA}), m.value("len", "int", {map}),
                       m.value("map", "map")});
    // The record is {7, "Ana"}. The field `x` is read before `nome` is set to "ab", giving `{7 ab}
    // 7`.
    const std::int64_t record = m.value("record", "record:P", {a, m.constant("string", R"("Ana")")});
    const std::int64_t x = m.value("field", "int", {record}, "x");
    m.effect("setfield", {record, s1}, "nome");
    m.effect("print", {record, x});
    // Enum values are their index in text: `blue` is 2. It differs from 0, and its format is `2`.
    const std::int64_t blue = m.value("enum", "enum:Cor", {}, "2");
    m.effect("print", {blue, m.value("eq", "bool", {blue, m.value("enum", "enum:Cor", {}, "0")}),
                       m.value("format", "string", {blue})});
    // soma(7, -3) = 4. The void call to diga prints `ab` before this line's `4 120`, and 120 comes
    // from fatorial(5).
    const std::int64_t total = m.value("call", "int", {a, b}, "soma");
    m.effect("call", {s1}, "diga");
    m.effect("print", {total, m.value("call", "int", {m.constant("int", "5")}, "fatorial")});
    // 7 > -3, so the branch below takes block 1.
    const std::int64_t greater = m.value("gt", "bool", {a, b});
    // The slot is reserved without a defining instruction so both branch arms can write it with
    // `write`.
    const std::int64_t word = m.slot("string");
    m.close(branch(greater, 1, 2));
    // Block 1 is the true arm; block 2, the false arm, writes "menor". Both jump to block 3.
    m.write("const", word, {}, R"("maior")");
    m.close(jump(3));
    m.write("const", word, {}, R"("menor")");
    m.close(jump(3));
    // Block 3 prints whichever arm ran, so `maior` here.
    m.effect("print", {word});
    m.close(ret());

    return mod({sum.build("soma", 2, "int"), say.build("diga", 1, "void"), factorial(), m.build("main.main", 0, "void")},
               {flowtest::enumOf("enum:Cor", {"vermelho", "verde", "azul"})},
               {flowtest::recordOf("record:P", {{"x", "int"}, {"nome", "string"}})});
}

// One line per print in order, with diga's `ab` line placed where its call runs.
constexpr const char* kEveryOperationOutput =
    "4 10 -21 -2 1 -7\n"
    "-9223372036854775808\n"
    "3 -1.5 1.5 0.75 1\n"
    "false true false false true true\n"
    "false\n"
    "abc\td 5 true 7ab\n"
    "[7 7 1] 7 3\n"
    "[1.5 0.5 1.5]\n"
    "[0.5 0.5 1.5] 0.5\n"
    "map[a:ab b:3] ab 2 map[]\n"
    "{7 ab} 7\n"
    "2 false 2\n"
    "ab\n"
    "4 120\n"
    "maior\n";

// Every process in this file runs with the Go test environment from the shared helper.
platform::ProcessResult run(const std::string& program, const std::vector<std::string>& args, const std::string& dir) {
    return testing_support::runCaptured(program, args, dir, testing_support::kGoTestEnv);
}

// The optimizer must change the module, or the second pass would only repeat the first. Both
// variants must build and print the same text.
TEST(FlowEmitGo, EveryOperationBuildsAndRunsBeforeAndAfterOptimizing) {
    if (!goAvailable()) GTEST_SKIP() << "go is not on PATH";
    const flow::Module module = everyOperation();
    const auto [optimized, optimizeError] = flow::Optimize(module);
    ASSERT_EQ(optimizeError, "");
    ASSERT_NE(optimized, module) << "the optimizer should have folded something";
    const std::pair<const char*, const flow::Module*> variants[] = {{"as built", &module}, {"optimized", &optimized}};
    for (const auto& [name, variant] : variants) {
        const auto [text, error] = flow::EmitGo(*variant);
        ASSERT_EQ(error, "") << name;
        support::TempDir dir("velora-flow-");
        // `go build .` needs a module file in the directory. The go directive is fixed here, not
        // taken from the toolchain.
        support::writeFile(dir.path() + "/go.mod", "module flowtest\n\ngo 1.23\n");
        support::writeFile(dir.path() + "/main.go", text);
        const platform::ProcessResult built = run("go", {"build", "-o", "app", "."}, dir.path());
        // The emitted text is printed with the compiler's errors, so a failing build shows the Go
        // source.
        ASSERT_EQ(built.exitStatus, 0) << name << ": " << built.err << "\n" << text;
        const platform::ProcessResult ran = run(dir.path() + "/app", {}, dir.path());
        EXPECT_EQ(ran.exitStatus, 0) << name << ": " << ran.err;
        EXPECT_EQ(ran.out, kEveryOperationOutput) << name;
    }
}

}  // namespace
