/*
 * Table-driven tests of flow::Verify on whole modules, built through the flow_builders helpers.
 * They cover declarations and version, function headers and slot types, the rules of each
 * operation and terminator, block numbering, reachability and initialisation, followed by a
 * random-module run that must end in a verdict every time. Each row names one module and the
 * single message wanted, empty for a valid one, and run compares them. Many rows hold two faults
 * on purpose, so that they also fix which check comes first within a module, a function and a
 * block.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "flow_builders.h"

namespace {

using namespace flowtest;
using flow::Field;
using flow::Module;
using flow::Type;

// The int64 extremes are used as slot numbers, targets, Params and block IDs; Verify must reject
// them without wrapping when it turns them into indexes or counts.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The message for every malformed instruction or terminator in f's single block. It names the
// function and block but not the instruction, so the row's label is the only guide to which rule a
// failing case was meant to hit.
const std::string kBadF = "CFG: f bloco 0: instrução ou terminador inválido";

// One row: a label streamed into the failure output, a module, and the exact text Verify must
// return.
struct Case {
    const char* what;
    Module module;
    std::string want;  // "" for a valid module
};

// EXPECT_EQ does not stop the loop, so every row runs even after one fails, and each failure
// carries its label.
void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(flow::Verify(c.module), c.want) << c.what;
}

// main.main built from two empty lists; ModuleChecks shows it alone is a valid module, so rows
// place f or a broken function beside it.
flow::Function trivialMain() { return mainOf({}, {}); }

// A module of a trivial main.main and a function "f" whose slots are all parameters
// (so every slot counts as written), a single block of `code` closed by `end`.
Module withF(std::vector<Type> slots, std::vector<flow::Instr> code, flow::Term end = ret(), Type result = "void") {
    // Params equals the slot count, which FunctionHeaders shows is the largest valid value, so
    // every slot is written on entry and initialisation never decides these rows.
    const auto params = static_cast<std::int64_t>(slots.size());
    return mod({trivialMain(), fn("f", params, std::move(result), std::move(slots), {blk(0, std::move(code), std::move(end))})});
}

// The same with the declarations of the operation tests: enum:e (a, b), enum:o (x),
// record:p {n int, s string}, record:x {} and a function g(int, string) int and
// v(int) void.
Module opF(std::vector<Type> slots, std::vector<flow::Instr> code) {
    // Starts from withF, then adds declarations and two callees. g writes slot 3 before returning
    // it, so g passes every stage and f's block stays the first failure.
    Module module = withF(std::move(slots), std::move(code));
    // Two enums, so that eq can mix them; enum:e has two members, which makes 0 and 1 its only
    // valid enum texts.
    module.Enums = list<flow::Enum>({enumOf("enum:e", {"a", "b"}), enumOf("enum:o", {"x"})});
    // record:p lists n before s, the operand order a record instruction must follow; record:x has
    // no fields, so a record instruction with no operands is valid for it.
    module.Records = list<flow::Record>(
        {recordOf("record:p", {Field{"n", "int"}, Field{"s", "string"}}), recordOf("record:x", {})});
    // g has two parameters among three slots, so a call passing three arguments fails even though
    // the callee has a third slot.
    module.Functions.push_back(fn("g", 2, "int", {"int", "string", "int"},
                                  {blk(0, {ins("const", 3, {}, "7")}, ret({3}))}));
    // v returns void, so calls to it must leave Dest 0.
    module.Functions.push_back(fn("v", 1, "void", {"int"}, {blk(0, {}, ret())}));
    return module;
}

// Enums are checked one at a time together with their members, before records. A name needs its
// prefix and a non-empty rest and must be unique among its kind. Members must be non-empty and
// unique within their enum, and record fields must be scalar. The version is checked after the
// declarations and before main, so a bad enum in a version-1 module reports the enum.
TEST(FlowVerify, ModuleChecks) {
    const Module valid = mod({trivialMain()});
    // Each helper changes a copy of its argument, so valid stays the smallest module in every row,
    // and helpers nest, as the same-rest row does.
    auto withVersion = [](Module module, std::int64_t version) {
        module.Version = version;
        return module;
    };
    auto withEnums = [](Module module, std::vector<flow::Enum> enums) {
        module.Enums = list(std::move(enums));
        return module;
    };
    auto withRecords = [](Module module, std::vector<flow::Record> records) {
        module.Records = list(std::move(records));
        return module;
    };
    // The two rejections of empty member lists differ only in how the list is built: an empty
    // initialiser through enumOf, or List::empty(). Both must fail.
    run({
        {"smallest module", valid, ""},
        {"enum named exactly enum:", withEnums(valid, {enumOf("enum:", {"a"})}), "CFG: enum inválido"},
        {"enum:x", withEnums(valid, {enumOf("enum:x", {"a"})}), ""},
        {"enum without prefix", withEnums(valid, {enumOf("color", {"a"})}), "CFG: enum inválido"},
        {"enum without members", withEnums(valid, {enumOf("enum:x", {})}), "CFG: enum inválido"},
        {"enum with made empty members", withEnums(valid, {flow::Enum{"enum:x", flow::List<std::string>::empty()}}),
         "CFG: enum inválido"},
        {"repeated enum", withEnums(valid, {enumOf("enum:x", {"a"}), enumOf("enum:x", {"b"})}), "CFG: enum inválido"},
        {"empty member", withEnums(valid, {enumOf("enum:x", {"a", ""})}), "CFG: variante inválida"},
        {"repeated member", withEnums(valid, {enumOf("enum:x", {"a", "b", "a"})}), "CFG: variante inválida"},
        {"bad member before a bad later enum", withEnums(valid, {enumOf("enum:x", {""}), enumOf("enum:", {})}),
         "CFG: variante inválida"},
        {"same member in two enums", withEnums(valid, {enumOf("enum:x", {"a"}), enumOf("enum:y", {"a"})}), ""},
        {"record named exactly record:", withRecords(valid, {recordOf("record:", {})}), "CFG: registro inválido"},
        {"record:x without fields", withRecords(valid, {recordOf("record:x", {})}), ""},
        {"record without prefix", withRecords(valid, {recordOf("enum:x", {})}), "CFG: registro inválido"},
        {"repeated record", withRecords(valid, {recordOf("record:x", {}), recordOf("record:x", {})}),
         "CFG: registro inválido"},
        {"record and enum of the same rest", withEnums(withRecords(valid, {recordOf("record:x", {})}),
                                                       {enumOf("enum:x", {"a"})}),
         ""},
        {"empty field name", withRecords(valid, {recordOf("record:x", {Field{"", "int"}})}), "CFG: campo inválido"},
        {"repeated field", withRecords(valid, {recordOf("record:x", {Field{"a", "int"}, Field{"a", "bool"}})}),
         "CFG: campo inválido"},
        {"map field", withRecords(valid, {recordOf("record:x", {Field{"a", "map"}})}), "CFG: campo inválido"},
        {"list field", withRecords(valid, {recordOf("record:x", {Field{"a", "[]int"}})}), "CFG: campo inválido"},
        {"record field", withRecords(valid, {recordOf("record:x", {}), recordOf("record:y", {Field{"a", "record:x"}})}),
         "CFG: campo inválido"},
        {"scalar fields", withRecords(valid, {recordOf("record:x", {Field{"a", "int"}, Field{"b", "float"},
                                                                    Field{"c", "bool"}, Field{"d", "string"}})}),
         ""},
        {"Version 1 with valid enums", withVersion(withEnums(valid, {enumOf("enum:x", {"a"})}), 1),
         "CFG: versão inválida"},
        {"Version 1 with an empty enum", withVersion(withEnums(valid, {enumOf("enum:x", {})}), 1),
         "CFG: enum inválido"},
        {"Version 1 with a bad record", withVersion(withRecords(valid, {recordOf("record:", {})}), 1),
         "CFG: registro inválido"},
        {"Version 0", withVersion(valid, 0), "CFG: versão inválida"},
        {"Version 3", withVersion(valid, 3), "CFG: versão inválida"},
        {"Version -2", withVersion(valid, -2), "CFG: versão inválida"},
        {"Version 1 and no functions", withVersion(Module{}, 1), "CFG: versão inválida"},
        {"no functions", mod({}), "CFG: main deve ser fn main()"},
    });
}

// A header fails, with the name in quoted form, when the name is empty or repeated, the return
// type is unknown or malformed, Params is negative or above the slot count, or there are no
// blocks. any is a valid return type, so a bare ret fails later as an instruction. Each function's
// header and slot types come before the next function, and the main check follows all of them but
// precedes every block.
TEST(FlowVerify, FunctionHeaders) {
    // Puts the function after a valid main, so the main check passes and the function under test
    // decides the row.
    auto plus = [](flow::Function f) { return mod({trivialMain(), std::move(f)}); };
    // One block that returns, the smallest body a void function may have.
    const std::vector<flow::Block> one = {blk(0, {}, ret())};
    flow::Function noBlocks = fn("f", 0, "void", {}, {});
    // A list made empty through List::empty() rather than an empty vector; like noBlocks it must
    // be rejected.
    flow::Function madeNoBlocks = noBlocks;
    madeNoBlocks.Blocks = flow::List<flow::Block>::empty();
    // The quoted-name row also has Params -1. Either fault gives the same message, whose name
    // shows the quote, backslash, newline and \x01 escaped and é kept.
    run({
        {"empty name", plus(fn("", 0, "void", {}, one)), "CFG: função inválida \"\""},
        {"repeated name", plus(fn("main.main", 0, "void", {}, one)), "CFG: função inválida \"main.main\""},
        {"name in the quoted form", plus(fn("a\"b\\\n\x01é", -1, "void", {}, one)),
         "CFG: função inválida \"a\\\"b\\\\\\n\\x01é\""},
        {"unknown return type", plus(fn("f", 0, "record:nope", {}, one)), "CFG: função inválida \"f\""},
        {"return type any", plus(fn("f", 0, "any", {}, {blk(0, {}, ret())})), "CFG: f bloco 0: instrução ou terminador inválido"},
        {"empty return type", plus(fn("f", 0, "", {}, one)), "CFG: função inválida \"f\""},
        {"return [65537]int", plus(fn("f", 0, "[65537]int", {}, one)), "CFG: função inválida \"f\""},
        {"negative Params", plus(fn("f", -1, "void", {}, one)), "CFG: função inválida \"f\""},
        {"smallest Params", plus(fn("f", kMin, "void", {}, one)), "CFG: função inválida \"f\""},
        {"Params beyond the slots", plus(fn("f", 2, "void", {"int"}, one)), "CFG: função inválida \"f\""},
        {"huge Params", plus(fn("f", kMax, "void", {"int"}, one)), "CFG: função inválida \"f\""},
        {"Params equal to the slots", plus(fn("f", 1, "void", {"int"}, one)), ""},
        {"no blocks", plus(noBlocks), "CFG: função inválida \"f\""},
        {"made empty blocks", plus(madeNoBlocks), "CFG: função inválida \"f\""},
        {"slot of type void", plus(fn("f", 0, "void", {"int", "void"}, one)), "CFG: tipo inválido"},
        {"slot of type [65536]int", plus(fn("f", 0, "void", {"[65536]int"}, one)), ""},
        {"slot of type [65537]int", plus(fn("f", 0, "void", {"[65537]int"}, one)), "CFG: tipo inválido"},
        {"slot of an undeclared record", plus(fn("f", 0, "void", {"record:p"}, one)), "CFG: tipo inválido"},
        {"slot of an undeclared enum", plus(fn("f", 0, "void", {"enum:e"}, one)), "CFG: tipo inválido"},
        {"slot of type [][]int", plus(fn("f", 0, "void", {"[][]int"}, one)), "CFG: tipo inválido"},
        {"empty slot type", plus(fn("f", 0, "void", {""}, one)), "CFG: tipo inválido"},
        {"all built-in slot types",
         plus(fn("f", 0, "void", {"int", "float", "bool", "string", "map", "any", "[]string", "[3]float"}, one)), ""},
        // Each function's header, then its slot types, before the next function.
        {"slot type before a later header",
         mod({trivialMain(), fn("f", 0, "void", {"void"}, one), fn("", 0, "void", {}, one)}), "CFG: tipo inválido"},
        {"header before a later slot type",
         mod({trivialMain(), fn("", 0, "void", {}, one), fn("f", 0, "void", {"void"}, one)}),
         "CFG: função inválida \"\""},
        {"header before main", mod({fn("f", 0, "nope", {}, one)}), "CFG: função inválida \"f\""},
        {"main missing", mod({fn("f", 0, "void", {}, one)}), "CFG: main deve ser fn main()"},
        {"main with a parameter", mod({fn("main.main", 1, "void", {"int"}, one)}), "CFG: main deve ser fn main()"},
        {"main returning int", mod({fn("main.main", 0, "int", {}, one)}), "CFG: main deve ser fn main()"},
        {"main checked before the blocks", mod({fn("f", 0, "void", {}, {blk(3, {}, ret())})}),
         "CFG: main deve ser fn main()"},
        {"main anywhere in the list", mod({fn("f", 0, "void", {}, one), trivialMain()}), ""},
    });
}

// Each row is one instruction in f's single block, with all slots parameters, so only the
// operation's own rules can fail and the message is kBadF. The rows fix arity, whether Dest must
// be 0 or a slot, operand and result types, and the Text of const, enum, field, setfield and call.
TEST(FlowVerify, Operations) {
    // Slot numbers run from 1 to the slot count. eq and ne need equal scalar or same-enum
    // operands, and the order comparisons need int, float or string. A list into an array needs
    // exactly its size in operands, and into a list at least one. A map takes string-keyed pairs.
    // index serves lists and arrays, and mapindex yields any. Enum texts are plain indexes below
    // the member count. Call arguments match the callee's parameters only, and a call gives Dest 0
    // exactly when the callee returns void.
    run({
        // const and the literal rule
        {"const int 0", opF({"int"}, {ins("const", 1, {}, "0")}), ""},
        {"const int -1", opF({"int"}, {ins("const", 1, {}, "-1")}), ""},
        {"const int +1", opF({"int"}, {ins("const", 1, {}, "+1")}), kBadF},
        {"const int 01", opF({"int"}, {ins("const", 1, {}, "01")}), kBadF},
        {"const int -0", opF({"int"}, {ins("const", 1, {}, "-0")}), kBadF},
        {"const int too large", opF({"int"}, {ins("const", 1, {}, "9223372036854775808")}), kBadF},
        {"const float 1", opF({"float"}, {ins("const", 1, {}, "1")}), kBadF},
        {"const float NaN", opF({"float"}, {ins("const", 1, {}, "NaN")}), kBadF},
        {"const float 1.5", opF({"float"}, {ins("const", 1, {}, "1.5")}), ""},
        {"const float 1e3", opF({"float"}, {ins("const", 1, {}, "1e3")}), ""},
        {"const float 1E3", opF({"float"}, {ins("const", 1, {}, "1E3")}), ""},
        {"const string in back quotes", opF({"string"}, {ins("const", 1, {}, "`a`")}), kBadF},
        {"const string", opF({"string"}, {ins("const", 1, {}, "\"a\\n\"")}), ""},
        {"const bool", opF({"bool"}, {ins("const", 1, {}, "true")}), ""},
        {"const bool 1", opF({"bool"}, {ins("const", 1, {}, "1")}), kBadF},
        {"const map", opF({"map"}, {ins("const", 1, {}, "{}")}), kBadF},
        {"const any", opF({"any"}, {ins("const", 1, {}, "1")}), kBadF},
        {"const enum", opF({"enum:e"}, {ins("const", 1, {}, "0")}), kBadF},
        {"const list", opF({"[]int"}, {ins("const", 1, {}, "[]")}), kBadF},
        {"const with an operand", opF({"int"}, {ins("const", 1, {1}, "1")}), kBadF},
        {"const without Dest", opF({"int"}, {ins("const", 0, {}, "1")}), kBadF},
        {"const into slot 2 of 1", opF({"int"}, {ins("const", 2, {}, "1")}), kBadF},
        {"const into slot -1", opF({"int"}, {ins("const", -1, {}, "1")}), kBadF},
        {"const into the largest slot number", opF({"int"}, {ins("const", kMax, {}, "1")}), kBadF},
        // operands out of range
        {"operand 0", opF({"int", "int"}, {ins("copy", 1, {0})}), kBadF},
        {"operand -1", opF({"int", "int"}, {ins("copy", 1, {-1})}), kBadF},
        {"operand past the slots", opF({"int", "int"}, {ins("copy", 1, {3})}), kBadF},
        {"smallest operand", opF({"int"}, {ins("print", 0, {kMin})}), kBadF},
        {"largest operand", opF({"int"}, {ins("print", 0, {kMax})}), kBadF},
        // copy and arithmetic
        {"copy", opF({"int", "int"}, {ins("copy", 1, {2})}), ""},
        {"copy of a record", opF({"record:p", "record:p"}, {ins("copy", 1, {2})}), ""},
        {"copy between types", opF({"int", "float"}, {ins("copy", 1, {2})}), kBadF},
        {"copy of two", opF({"int", "int"}, {ins("copy", 1, {2, 2})}), kBadF},
        {"copy without Dest", opF({"int"}, {ins("copy", 0, {1})}), kBadF},
        {"add int", opF({"int", "int"}, {ins("add", 1, {1, 2})}), ""},
        {"div float", opF({"float", "float"}, {ins("div", 1, {1, 2})}), ""},
        {"sub mixed", opF({"int", "float"}, {ins("sub", 1, {1, 2})}), kBadF},
        {"mul string", opF({"string"}, {ins("mul", 1, {1, 1})}), kBadF},
        {"add into another type", opF({"int", "float"}, {ins("add", 2, {1, 1})}), kBadF},
        {"add of one", opF({"int"}, {ins("add", 1, {1})}), kBadF},
        {"mod int", opF({"int"}, {ins("mod", 1, {1, 1})}), ""},
        {"mod float", opF({"float"}, {ins("mod", 1, {1, 1})}), kBadF},
        {"neg float", opF({"float"}, {ins("neg", 1, {1})}), ""},
        {"neg bool", opF({"bool"}, {ins("neg", 1, {1})}), kBadF},
        {"not bool", opF({"bool"}, {ins("not", 1, {1})}), ""},
        {"not int", opF({"int"}, {ins("not", 1, {1})}), kBadF},
        // comparisons
        {"eq int", opF({"int", "bool"}, {ins("eq", 2, {1, 1})}), ""},
        {"ne string", opF({"string", "bool"}, {ins("ne", 2, {1, 1})}), ""},
        {"eq on any", opF({"any", "bool"}, {ins("eq", 2, {1, 1})}), kBadF},
        {"eq on records", opF({"record:p", "bool"}, {ins("eq", 2, {1, 1})}), kBadF},
        {"eq on maps", opF({"map", "bool"}, {ins("eq", 2, {1, 1})}), kBadF},
        {"eq on lists", opF({"[]int", "bool"}, {ins("eq", 2, {1, 1})}), kBadF},
        {"eq on the same enum", opF({"enum:e", "enum:e", "bool"}, {ins("eq", 3, {1, 2})}), ""},
        {"eq on two enums", opF({"enum:e", "enum:o", "bool"}, {ins("eq", 3, {1, 2})}), kBadF},
        {"eq into int", opF({"int"}, {ins("eq", 1, {1, 1})}), kBadF},
        {"lt on bool", opF({"bool"}, {ins("lt", 1, {1, 1})}), kBadF},
        {"le on string", opF({"string", "bool"}, {ins("le", 2, {1, 1})}), ""},
        {"gt on float", opF({"float", "bool"}, {ins("gt", 2, {1, 1})}), ""},
        {"ge on an enum", opF({"enum:e", "bool"}, {ins("ge", 2, {1, 1})}), kBadF},
        // texts and lengths
        {"concat", opF({"string"}, {ins("concat", 1, {1, 1})}), ""},
        {"concat int", opF({"int", "string"}, {ins("concat", 2, {1, 2})}), kBadF},
        {"len of a list", opF({"[]int", "int"}, {ins("len", 2, {1})}), ""},
        {"len of an array", opF({"[3]bool", "int"}, {ins("len", 2, {1})}), ""},
        {"len of a string", opF({"string", "int"}, {ins("len", 2, {1})}), ""},
        {"len of a map", opF({"map", "int"}, {ins("len", 2, {1})}), ""},
        {"len of any", opF({"any", "int"}, {ins("len", 2, {1})}), kBadF},
        {"len into float", opF({"string", "float"}, {ins("len", 2, {1})}), kBadF},
        // lists and arrays
        {"list with no operands into []int", opF({"[]int"}, {ins("list", 1)}), kBadF},
        {"list of 1 into []int", opF({"[]int", "int"}, {ins("list", 1, {2})}), ""},
        {"list of 3 into [4]int", opF({"[4]int", "int"}, {ins("list", 1, {2, 2, 2})}), kBadF},
        {"list of 4 into [4]int", opF({"[4]int", "int"}, {ins("list", 1, {2, 2, 2, 2})}), ""},
        {"list of 5 into [4]int", opF({"[4]int", "int"}, {ins("list", 1, {2, 2, 2, 2, 2})}), kBadF},
        {"list of a float into []int", opF({"[]int", "float"}, {ins("list", 1, {2})}), kBadF},
        {"list into a map", opF({"map", "int"}, {ins("list", 1, {2})}), kBadF},
        {"list without Dest", opF({"int"}, {ins("list", 0, {1})}), kBadF},
        {"index of a list", opF({"[]string", "int", "string"}, {ins("index", 3, {1, 2})}), ""},
        {"index of an array", opF({"[2]float", "int", "float"}, {ins("index", 3, {1, 2})}), ""},
        {"index into the wrong type", opF({"[]string", "int"}, {ins("index", 2, {1, 2})}), kBadF},
        {"index by string", opF({"[]string", "string"}, {ins("index", 2, {1, 2})}), kBadF},
        {"index of a map", opF({"map", "string", "any"}, {ins("index", 3, {1, 2})}), kBadF},
        {"setindex of a map", opF({"map", "string", "[]int"}, {ins("setindex", 0, {1, 2, 3})}), ""},
        {"setindex of a map with a record", opF({"map", "string", "record:p"}, {ins("setindex", 0, {1, 2, 3})}), ""},
        {"setindex of a map by int", opF({"map", "int"}, {ins("setindex", 0, {1, 2, 2})}), kBadF},
        {"setindex of a list", opF({"[]int", "int"}, {ins("setindex", 0, {1, 2, 2})}), ""},
        {"setindex of an array", opF({"[3]string", "int", "string"}, {ins("setindex", 0, {1, 2, 3})}), ""},
        {"setindex of the wrong element", opF({"[]int", "int", "float"}, {ins("setindex", 0, {1, 2, 3})}), kBadF},
        {"setindex with Dest", opF({"[]int", "int"}, {ins("setindex", 2, {1, 2, 2})}), kBadF},
        {"setindex of two", opF({"[]int", "int"}, {ins("setindex", 0, {1, 2})}), kBadF},
        // maps
        {"map with no operands", opF({"map"}, {ins("map", 1)}), ""},
        {"map with three operands", opF({"map", "string"}, {ins("map", 1, {2, 2, 2})}), kBadF},
        {"map of two pairs", opF({"map", "string", "[]int"}, {ins("map", 1, {2, 3, 2, 1})}), ""},
        {"map with an int key", opF({"map", "int"}, {ins("map", 1, {2, 2})}), kBadF},
        {"map into any", opF({"any"}, {ins("map", 1)}), kBadF},
        {"map without Dest", opF({"map"}, {ins("map", 0)}), kBadF},
        {"mapindex", opF({"map", "string", "any"}, {ins("mapindex", 3, {1, 2})}), ""},
        {"mapindex into int", opF({"map", "string", "int"}, {ins("mapindex", 3, {1, 2})}), kBadF},
        {"mapindex by any", opF({"map", "any"}, {ins("mapindex", 2, {1, 2})}), kBadF},
        // records
        {"record", opF({"record:p", "int", "string"}, {ins("record", 1, {2, 3})}), ""},
        {"record of no fields", opF({"record:x"}, {ins("record", 1)}), ""},
        {"record with a missing field", opF({"record:p", "int"}, {ins("record", 1, {2})}), kBadF},
        {"record in the wrong order", opF({"record:p", "int", "string"}, {ins("record", 1, {3, 2})}), kBadF},
        {"record into a map", opF({"map", "int", "string"}, {ins("record", 1, {2, 3})}), kBadF},
        {"record without Dest", opF({"record:x"}, {ins("record", 0)}), kBadF},
        {"field", opF({"record:p", "string"}, {ins("field", 2, {1}, "s")}), ""},
        {"field of the wrong type", opF({"record:p", "int"}, {ins("field", 2, {1}, "s")}), kBadF},
        {"unknown field", opF({"record:p", "int"}, {ins("field", 2, {1}, "m")}), kBadF},
        {"field of a map", opF({"map", "int"}, {ins("field", 2, {1}, "n")}), kBadF},
        {"setfield", opF({"record:p", "int"}, {ins("setfield", 0, {1, 2}, "n")}), ""},
        {"setfield of the wrong type", opF({"record:p", "int"}, {ins("setfield", 0, {1, 2}, "s")}), kBadF},
        {"setfield with Dest", opF({"record:p", "int"}, {ins("setfield", 2, {1, 2}, "n")}), kBadF},
        {"setfield of no name", opF({"record:p", "int"}, {ins("setfield", 0, {1, 2})}), kBadF},
        // enums
        {"enum 0", opF({"enum:e"}, {ins("enum", 1, {}, "0")}), ""},
        {"enum 1", opF({"enum:e"}, {ins("enum", 1, {}, "1")}), ""},
        {"enum past the members", opF({"enum:e"}, {ins("enum", 1, {}, "2")}), kBadF},
        {"enum 01", opF({"enum:e"}, {ins("enum", 1, {}, "01")}), kBadF},
        {"enum -0", opF({"enum:e"}, {ins("enum", 1, {}, "-0")}), kBadF},
        {"enum +1", opF({"enum:e"}, {ins("enum", 1, {}, "+1")}), kBadF},
        {"enum of no text", opF({"enum:e"}, {ins("enum", 1)}), kBadF},
        {"enum of a member name", opF({"enum:e"}, {ins("enum", 1, {}, "a")}), kBadF},
        {"enum of a huge number", opF({"enum:e"}, {ins("enum", 1, {}, "99999999999999999999999")}), kBadF},
        {"enum into int", opF({"int"}, {ins("enum", 1, {}, "0")}), kBadF},
        {"enum with an operand", opF({"enum:e"}, {ins("enum", 1, {1}, "0")}), kBadF},
        // format, call, print
        {"format an int", opF({"int", "string"}, {ins("format", 2, {1})}), ""},
        {"format a record", opF({"record:p", "string"}, {ins("format", 2, {1})}), ""},
        {"format into int", opF({"int"}, {ins("format", 1, {1})}), kBadF},
        {"format of none", opF({"string"}, {ins("format", 1)}), kBadF},
        {"call", opF({"int", "string"}, {ins("call", 1, {1, 2}, "g")}), ""},
        {"call with a dropped result", opF({"int", "string"}, {ins("call", 0, {1, 2}, "g")}), kBadF},
        {"call into the wrong type", opF({"int", "string"}, {ins("call", 2, {1, 2}, "g")}), kBadF},
        {"call with a missing argument", opF({"int", "string"}, {ins("call", 1, {1}, "g")}), kBadF},
        {"call with the callee's third slot", opF({"int", "string"}, {ins("call", 1, {1, 2, 1}, "g")}), kBadF},
        {"call with swapped arguments", opF({"int", "string"}, {ins("call", 1, {2, 1}, "g")}), kBadF},
        {"call of a void function", opF({"int"}, {ins("call", 0, {1}, "v")}), ""},
        {"call of a void function with Dest", opF({"int"}, {ins("call", 1, {1}, "v")}), kBadF},
        {"call of an unknown function", opF({"int"}, {ins("call", 0, {1}, "w")}), kBadF},
        {"call of main", opF({"int"}, {ins("call", 0, {}, "main.main")}), ""},
        {"recursive call", opF({"int"}, {ins("call", 0, {1}, "f")}), ""},
        {"recursive call without its argument", opF({"int"}, {ins("call", 0, {}, "f")}), kBadF},
        {"print", opF({"int", "map", "record:p"}, {ins("print", 0, {1, 2, 3, 1})}), ""},
        {"print of nothing", opF({}, {ins("print", 0)}), ""},
        {"print with Dest", opF({"int"}, {ins("print", 1, {1})}), kBadF},
        // others
        {"unknown operation", opF({"int"}, {ins("nop", 0)}), kBadF},
        {"empty operation", opF({"int"}, {ins("", 0)}), kBadF},
        {"operation in capitals", opF({"int"}, {ins("PRINT", 0)}), kBadF},
    });
}

// ret carries exactly one value of the return type, or none when that type is void, and takes no
// target. jump takes one target and no operand. branch takes a bool condition and two targets,
// which may repeat. Every target must index an existing block, and unknown terminator names fail.
TEST(FlowVerify, Terminators) {
    const std::vector<Type> slots = {"int", "bool", "float"};
    // Jump rows run in main.main, whose slot is not a parameter but is never read, so their
    // message is bad0 rather than kBadF.
    auto main = [](std::vector<flow::Block> blocks) {
        return mod({fn("main.main", 0, "void", {"int"}, std::move(blocks))});
    };
    const std::string bad0 = "CFG: main.main bloco 0: instrução ou terminador inválido";
    run({
        {"ret of void", withF(slots, {}, ret()), ""},
        {"ret of void with a value", withF(slots, {}, ret({1})), kBadF},
        {"ret of int", withF(slots, {}, ret({1}), "int"), ""},
        {"ret of int without a value", withF(slots, {}, ret(), "int"), kBadF},
        {"ret of int with a float", withF(slots, {}, ret({3}), "int"), kBadF},
        {"ret of two values", withF(slots, {}, ret({1, 1}), "int"), kBadF},
        {"ret of a slot out of range", withF(slots, {}, ret({4}), "int"), kBadF},
        {"ret of slot 0", withF(slots, {}, ret({0}), "int"), kBadF},
        {"ret with a target", withF(slots, {}, term("ret", {}, {0})), kBadF},
        {"unknown terminator", withF(slots, {}, term("goto", {}, {0})), kBadF},
        {"empty terminator", withF(slots, {}, term("")), kBadF},
        {"jump to itself", main({blk(0, {}, jump(0))}), ""},
        {"jump without target", main({blk(0, {}, term("jump"))}), bad0},
        {"jump to two", main({blk(0, {}, term("jump", {}, {0, 0}))}), bad0},
        {"jump with an operand", withF(slots, {}, term("jump", {1}, {0})), kBadF},
        {"jump past the blocks", main({blk(0, {}, jump(1))}), bad0},
        {"jump to -1", main({blk(0, {}, jump(-1))}), bad0},
        {"jump to the smallest index", main({blk(0, {}, jump(kMin))}), bad0},
        {"jump to the largest index", main({blk(0, {}, jump(kMax))}), bad0},
        {"branch", withF(slots, {}, branch(2, 0, 0)), ""},
        {"branch on int", withF(slots, {}, branch(1, 0, 0)), kBadF},
        {"branch to one", withF(slots, {}, term("branch", {2}, {0})), kBadF},
        {"branch to three", withF(slots, {}, term("branch", {2}, {0, 0, 0})), kBadF},
        {"branch without condition", withF(slots, {}, term("branch", {}, {0, 0})), kBadF},
        {"branch past the blocks", withF(slots, {}, branch(2, 0, 1)), kBadF},
        {"branch on slot -1", withF(slots, {}, branch(-1, 0, 0)), kBadF},
    });
}

// A block's ID must equal its position, and this is checked along with that block's code. All of a
// function's blocks pass those checks before reachability from block 0 is looked at, and
// reachability in turn precedes initialisation. Functions go through all three stages one at a
// time in list order, so the first function with any fault decides. Block-level messages print the
// name unquoted, unlike header messages.
TEST(FlowVerify, BlocksAndReachability) {
    // A main.main with one int slot and the given blocks; block faults then name main.main.
    auto main = [](std::vector<flow::Block> blocks) { return mod({fn("main.main", 0, "void", {"int"}, std::move(blocks))}); };
    run({
        {"block 0 numbered 1", main({blk(1, {}, ret())}), "CFG: main.main bloco 0: instrução ou terminador inválido"},
        {"block 1 numbered 7 with good code",
         main({blk(0, {}, jump(1)), blk(7, {ins("const", 1, {}, "1")}, ret())}),
         "CFG: main.main bloco 1: instrução ou terminador inválido"},
        {"block 1 numbered -1", main({blk(0, {}, jump(1)), blk(-1, {}, ret())}),
         "CFG: main.main bloco 1: instrução ou terminador inválido"},
        {"block numbered with the smallest integer", main({blk(kMin, {}, ret())}),
         "CFG: main.main bloco 0: instrução ou terminador inválido"},
        {"bad instruction in block 2", main({blk(0, {}, jump(1)), blk(1, {}, jump(2)), blk(2, {ins("nop", 0)}, ret())}),
         "CFG: main.main bloco 2: instrução ou terminador inválido"},
        {"unreachable block", main({blk(0, {}, ret()), blk(1, {}, ret())}), "CFG: main.main: bloco inalcançável"},
        {"unreachable loop", main({blk(0, {}, ret()), blk(1, {}, jump(2)), blk(2, {}, jump(1))}),
         "CFG: main.main: bloco inalcançável"},
        {"unreachable block then a bad block", main({blk(0, {}, ret()), blk(1, {}, ret()), blk(2, {}, jump(9))}),
         "CFG: main.main bloco 2: instrução ou terminador inválido"},
        {"bad block then an unreachable block", main({blk(0, {}, jump(5)), blk(1, {}, ret())}),
         "CFG: main.main bloco 0: instrução ou terminador inválido"},
        {"unreachable block reading an unwritten slot", main({blk(0, {}, ret()), blk(1, {ins("print", 0, {1})}, ret())}),
         "CFG: main.main: bloco inalcançável"},
        {"earlier function's reachability wins",
         mod({fn("main.main", 0, "void", {}, {blk(0, {}, ret()), blk(1, {}, ret())}),
              fn("f", 0, "void", {}, {blk(0, {ins("nop", 0)}, ret())})}),
         "CFG: main.main: bloco inalcançável"},
        {"earlier function's initialisation wins",
         mod({fn("f", 0, "void", {"int"}, {blk(0, {ins("print", 0, {1})}, ret())}),
              fn("main.main", 0, "void", {}, {blk(0, {ins("nop", 0)}, ret())})}),
         "CFG: f bloco 0: slot 1 não inicializado"},
        {"earlier function's stage A wins",
         mod({fn("f", 0, "void", {}, {blk(0, {ins("nop", 0)}, ret())}),
              fn("main.main", 0, "void", {}, {blk(1, {}, ret())})}),
         "CFG: f bloco 0: instrução ou terminador inválido"},
        {"block messages use the name as it is",
         mod({trivialMain(), fn("a\"b", 0, "void", {}, {blk(0, {}, ret()), blk(1, {}, ret())})}),
         "CFG: a\"b: bloco inalcançável"},
    });
}

// Functions of slot 1 a bool parameter, for the diamond: 0 branches to 1 and 2, which
// both jump to 3, which prints slot 3.
Module diamond(bool leftWrites, bool rightWrites) {
    // An arm writes slot 3 only when asked, and it always jumps to the join block 3.
    auto arm = [](std::int64_t id, bool writes) {
        std::vector<flow::Instr> code;
        if (writes) code.push_back(ins("const", 3, {}, "1"));
        return blk(id, std::move(code), jump(3));
    };
    // Slot 1, the only parameter, is the branch condition. Slot 3 is written only in the arms, so
    // block 3's read passes exactly when both arms write.
    return mod({trivialMain(), fn("d", 1, "void", {"bool", "int", "int"},
                                  {blk(0, {}, branch(1, 1, 2)), arm(1, leftWrites), arm(2, rightWrites),
                                   blk(3, {ins("print", 0, {3})}, ret())})});
}

// A slot counts as written at a point only when every path from entry writes it first, with
// parameters written on entry. Entry counts as a path into block 0, so writes that reach block 0
// only around a loop do not cover its reads. Operands are checked left to right before the
// instruction's Dest counts, and terminator operands after the code. Only paths matter, not the
// order in which blocks are listed.
TEST(FlowVerify, Initialisation) {
    // Modules whose only function is a main.main with no parameters, so no slot is written on
    // entry.
    auto main = [](std::vector<Type> slots, std::vector<flow::Block> blocks) {
        return mod({fn("main.main", 0, "void", std::move(slots), std::move(blocks))});
    };
    run({
        {"diamond with only the left arm writing", diamond(true, false), "CFG: d bloco 3: slot 3 não inicializado"},
        {"diamond with only the right arm writing", diamond(false, true), "CFG: d bloco 3: slot 3 não inicializado"},
        {"diamond with both arms writing", diamond(true, true), ""},
        {"loop back to block 0 writing late",
         main({"int"}, {blk(0, {ins("print", 0, {1}), ins("const", 1, {}, "1")}, jump(1)), blk(1, {}, jump(0))}),
         "CFG: main.main bloco 0: slot 1 não inicializado"},
        {"loop back to block 0 reading after the write",
         main({"int"}, {blk(0, {ins("const", 1, {}, "1")}, jump(1)), blk(1, {ins("print", 0, {1})}, jump(0))}), ""},
        {"loop back to block 0 with a parameter",
         mod({trivialMain(), fn("f", 1, "void", {"int", "int"},
                                {blk(0, {ins("print", 0, {1, 2})}, jump(1)), blk(1, {ins("const", 2, {}, "1")}, jump(0))})}),
         "CFG: f bloco 0: slot 2 não inicializado"},
        {"write inside a loop, read after it",
         main({"int", "bool"},
              {blk(0, {ins("const", 2, {}, "true")}, jump(1)), blk(1, {}, branch(2, 2, 3)),
               blk(2, {ins("const", 1, {}, "1")}, jump(1)), blk(3, {ins("print", 0, {1})}, ret())}),
         "CFG: main.main bloco 3: slot 1 não inicializado"},
        {"write before a loop, read in it",
         main({"int", "bool"},
              {blk(0, {ins("const", 2, {}, "true"), ins("const", 1, {}, "1")}, jump(1)), blk(1, {}, branch(2, 2, 3)),
               blk(2, {ins("print", 0, {1})}, jump(1)), blk(3, {ins("print", 0, {1})}, ret())}),
         ""},
        {"self loop", main({"int"}, {blk(0, {ins("const", 1, {}, "1")}, jump(1)), blk(1, {ins("print", 0, {1})}, jump(1))}),
         ""},
        {"branch with twice the same target",
         main({"bool", "int"}, {blk(0, {ins("const", 1, {}, "true")}, branch(1, 1, 1)),
                                blk(1, {ins("print", 0, {2})}, ret())}),
         "CFG: main.main bloco 1: slot 2 não inicializado"},
        {"an instruction reading the slot it writes", main({"int"}, {blk(0, {ins("add", 1, {1, 1})}, ret())}),
         "CFG: main.main bloco 0: slot 1 não inicializado"},
        {"the first unwritten operand", main({"int", "int", "int"}, {blk(0, {ins("const", 1, {}, "1"), ins("add", 1, {1, 3})}, ret()),}),
         "CFG: main.main bloco 0: slot 3 não inicializado"},
        {"the first of two unwritten operands", main({"int", "int"}, {blk(0, {ins("add", 1, {2, 1})}, ret())}),
         "CFG: main.main bloco 0: slot 2 não inicializado"},
        {"an unwritten terminator operand",
         mod({trivialMain(), fn("f", 0, "int", {"int"}, {blk(0, {}, ret({1}))})}), "CFG: f bloco 0: slot 1 não inicializado"},
        {"an unwritten branch condition", main({"bool"}, {blk(0, {}, branch(1, 0, 0))}),
         "CFG: main.main bloco 0: slot 1 não inicializado"},
        {"parameters count as written", mod({trivialMain(), fn("f", 2, "int", {"int", "int", "int"},
                                                              {blk(0, {ins("add", 3, {1, 2})}, ret({3}))})}),
         ""},
        {"a slot past the parameters is not", mod({trivialMain(), fn("f", 1, "int", {"int", "int"}, {blk(0, {}, ret({2}))})}),
         "CFG: f bloco 0: slot 2 não inicializado"},
        {"writes of a later block do not count",
         main({"int"}, {blk(0, {}, jump(2)), blk(1, {ins("print", 0, {1})}, ret()), blk(2, {ins("const", 1, {}, "1")}, jump(1))}),
         ""},
        {"a read in an earlier block",
         main({"int", "bool"}, {blk(0, {ins("const", 2, {}, "false")}, branch(2, 2, 1)), blk(1, {ins("print", 0, {1})}, ret()),
                                blk(2, {ins("const", 1, {}, "1")}, jump(1))}),
         "CFG: main.main bloco 1: slot 1 não inicializado"},
    });
}

// Verify's result is discarded here; the module must compare equal to a copy taken before the
// call, so Verify changes nothing through it.
TEST(FlowVerify, LeavesTheModuleAlone) {
    const Module module = diamond(true, false);
    const Module copy = module;
    (void)flow::Verify(module);
    EXPECT_EQ(module, copy);
}

// Random modules, mostly well formed so that every stage is reached, with wild values
// (negative and huge numbers, unknown names and types) mixed in.
class ModuleMaker {
public:
    // A fixed seed makes every run build the same modules, so a failing round repeats.
    explicit ModuleMaker(std::uint64_t seed) : random_(seed) {}

    // At most one enum and one record: usually the well-formed enum:e with members a and b, and
    // record:p with an int field n, so slots of those types often pass. One draw in thirty breaks
    // a name, repeats a member or gives a map field, and one in eight skips the declaration.
    Module make() {
        Module module;
        // Version 1 about one time in thirty, which the ModuleChecks rows reject; otherwise 2.
        module.Version = chance(30) ? 1 : 2;
        if (!chance(8)) module.Enums.push_back(enumOf(chance(30) ? "enum:" : "enum:e", {"a", chance(30) ? "a" : "b"}));
        if (!chance(8)) {
            module.Records.push_back(recordOf(chance(30) ? "record:" : "record:p", {Field{"n", chance(30) ? "map" : "int"}}));
        }
        // One to three functions, named by position main.main, f1 and f2 unless renamed, so call
        // texts naming them can resolve.
        const std::size_t functions = pick(3) + 1;
        for (std::size_t f = 0; f < functions; ++f) module.Functions.push_back(function(f));
        // One time in four the first two swap, so main.main is not always first in the list.
        if (chance(4) && module.Functions.size() > 1) std::swap(module.Functions[0], module.Functions[1]);
        return module;
    }

private:
    // n must be above zero, since the draw is taken modulo n; pick(n) lies in 0..n-1.
    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(random_() % n); }
    // True about once in oneIn calls, e.g. chance(30) for a one-in-thirty event.
    bool chance(std::size_t oneIn) { return pick(oneIn) == 0; }
    // The result refers into items, so with a temporary vector each caller uses or copies it
    // within the same expression.
    template <typename T>
    const T& among(const std::vector<T>& items) { return items[pick(items.size())]; }
    // Each call returns one of seven numbers, all outside any slot range this maker builds and all
    // but zero outside any block count: zero, negatives, the int64 extremes and large values of
    // either sign.
    std::int64_t wild() { return among(std::vector<std::int64_t>{0, -1, kMin, kMax, 65536, 1LL << 32, -(1LL << 40)}); }
    // A slot number of `count` slots, sometimes not one.
    std::int64_t slot(std::size_t count) {
        // One time in 25, or always when there are no slots, a wild value; wild values are never
        // in 1..5, so the number is then invalid.
        if (chance(25) || count == 0) return wild();
        return static_cast<std::int64_t>(pick(count) + 1);
    }

    // One time in forty the name becomes empty, main.main or f1, which can repeat another
    // function's name. Types include void, the undeclared record:q and [0]int, all rejected as
    // slot types.
    flow::Function function(std::size_t index) {
        static const std::vector<Type> types = {"int", "int", "bool", "bool", "string", "float", "[]int", "[2]int",
                                                "map", "any", "record:p", "enum:e", "void", "record:q", "[0]int"};
        static const std::vector<std::string> names = {"main.main", "f1", "f2"};
        flow::Function function;
        function.Name = chance(40) ? among(std::vector<std::string>{"", "main.main", "f1"}) : names[index];
        const std::size_t slots = pick(6);
        // At least two slots in three are int, keeping many instructions well typed.
        for (std::size_t s = 0; s < slots; ++s) function.Slots.push_back(flow::Slot{chance(3) ? among(types) : "int", {}});
        // The main check reads name, Params and Return, so main.main gets 0 and void except one
        // time in twenty each, letting most modules pass that check.
        const bool isMain = function.Name == "main.main";
        // Other functions take a Params count within 0..slots, or one time in 25 a wild value that
        // usually fails the header.
        function.Params = isMain && !chance(20) ? 0 : (chance(25) ? wild() : static_cast<std::int64_t>(pick(slots + 1)));
        function.Return = isMain && !chance(20) ? "void" : among(std::vector<Type>{"void", "int", "bool", "nope"});
        // No blocks one time in thirty, a header fault; otherwise one to five blocks.
        const std::size_t blocks = chance(30) ? 0 : pick(5) + 1;
        for (std::size_t b = 0; b < blocks; ++b) {
            flow::Block block;
            // IDs follow positions except one time in forty, when a wild value is usually wrong.
            block.ID = chance(40) ? wild() : static_cast<std::int64_t>(b);
            for (std::size_t i = pick(4); i > 0; --i) block.Code.push_back(instruction(slots));
            // The terminator knows the block count, so targets mostly fall in range and many
            // functions reach the reachability stage.
            block.End = terminator(slots, blocks, function.Return);
            function.Blocks.push_back(std::move(block));
        }
        return function;
    }

    // Operations are drawn in proportion to their entries: const twice, and the never valid nop
    // once. Texts mix literals, a field name, function names, an overlong number and the empty
    // text.
    flow::Instr instruction(std::size_t slots) {
        static const std::vector<std::string> ops = {"const", "const", "copy", "add", "print", "not", "eq", "lt",
                                                     "concat", "len", "list", "index", "setindex", "map",
                                                     "mapindex", "record", "field", "setfield", "enum", "format",
                                                     "call", "mod", "neg", "ne", "nop"};
        static const std::vector<std::string> texts = {"1", "0", "true", "-0", "1.5", "\"a\"", "n", "f1", "f2",
                                                       "main.main", "99999999999999999999", ""};
        const std::string& op = among(ops);
        // print, setindex and setfield take Dest 0 except one time in ten; other operations get a
        // slot number that may be wild.
        const bool noResult = op == "print" || op == "setindex" || op == "setfield";
        flow::Instr instr = ins(op, noResult && !chance(10) ? 0 : slot(slots), {}, among(texts));
        // Half of the consts get text 1, valid for int slots, which are most slots, so many consts
        // pass.
        if (op == "const" && chance(2)) instr.Text = "1";
        // const and enum take no operand except one time in ten, as their rules need; the others
        // take zero to three, so arity errors stay common.
        const std::size_t operands = op == "const" || op == "enum" ? (chance(10) ? 1 : 0) : pick(4);
        for (std::size_t a = 0; a < operands; ++a) instr.Args.push_back(slot(slots));
        return instr;
    }

    // Mostly ret, jump or branch in valid shapes. One draw in twenty widens the choice to a fourth
    // case with an empty, unknown or misused name, taking one operand and one target.
    flow::Term terminator(std::size_t slots, std::size_t blocks, const Type& result) {
        // A block index in range except one time in 25.
        auto target = [&]() -> std::int64_t { return chance(25) ? wild() : static_cast<std::int64_t>(pick(blocks)); };
        switch (pick(chance(20) ? 4 : 3)) {
        // A void function returns nothing except one time in ten; others return one slot, whose
        // type may not match.
        case 0: return result == "void" && !chance(10) ? ret() : ret({slot(slots)});
        // One time in ten, a jump with two targets, which is always rejected.
        case 1: return chance(10) ? term("jump", {}, {target(), target()}) : jump(target());
        // One time in ten, a branch with one target, which is always rejected.
        case 2: return chance(10) ? term("branch", {slot(slots)}, {target()}) : branch(slot(slots), target(), target());
        default: return term(among(std::vector<std::string>{"", "stop", "jump"}), {slot(slots)}, {target()});
        }
    }

    std::mt19937_64 random_;
};

// Verify must return on every module, never crash or read out of range (the asan
// preset checks the latter); the modules are made to reach every stage and message.
TEST(FlowVerify, ArbitraryModulesNeverCrash) {
    // Fixed seed; 30000 rounds keep each message kind common enough for the counts below.
    ModuleMaker maker(20261214);
    std::map<std::string, int> seen;  // message kinds, without names and numbers
    for (int round = 0; round < 30000; ++round) {
        const Module module = maker.make();
        const std::string error = flow::Verify(module);
        // Every verdict is empty or begins with CFG:, which the kind names below rely on.
        ASSERT_TRUE(error.empty() || error.starts_with("CFG: ")) << error;
        // Messages carrying a name, block or slot number are reduced to their fixed tail, so like
        // failures count together; the other messages have no variable part and stay whole.
        std::string kind = error.empty() ? "valid" : error;
        for (const char* tail : {"instrução ou terminador inválido", "bloco inalcançável", "não inicializado",
                                 "função inválida"}) {
            if (kind.find(tail) != std::string::npos) kind = tail;
        }
        ++seen[kind];
    }
    // Each kind must occur more than 20 times in the run, showing that the maker reaches every
    // stage. Changing the maker's odds or the order of Verify's checks can make a kind rare and
    // fail this even when every verdict is right.
    for (const char* kind : {"valid", "CFG: enum inválido", "CFG: variante inválida", "CFG: registro inválido",
                             "CFG: campo inválido", "CFG: versão inválida", "função inválida", "CFG: tipo inválido",
                             "CFG: main deve ser fn main()", "instrução ou terminador inválido", "bloco inalcançável",
                             "não inicializado"}) {
        EXPECT_GT(seen[kind], 20) << kind;
    }
}

}  // namespace
