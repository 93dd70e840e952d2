// The optimizer: constant folding within a block (with Go's wrapping integer
// arithmetic), removal of dead side-effect-free instructions to a fixed point, and an
// input that is never changed.
#include <gtest/gtest.h>

#include "flow/flow.h"
#include "flow_builders.h"

namespace {

using flow::Instr;
using flowtest::blk;
using flowtest::fn;
using flowtest::ins;
using flowtest::jump;
using flowtest::mainOf;
using flowtest::mod;
using flowtest::ret;

// These are the decimal texts of the int64 extremes, as const instructions carry them.
constexpr const char* kLargest = "9223372036854775807";
constexpr const char* kSmallest = "-9223372036854775808";

// Returns instr with Line set, so a case can show which Line a folded instruction keeps.
Instr at(std::int64_t line, Instr instr) {
    instr.Line = line;
    return instr;
}

// Optimizes `input`, checking that the input is left as it was.
std::pair<flow::Module, flow::Error> optimizeUnchanged(const flow::Module& input) {
    // The copy is taken before Optimize runs, so comparing it afterwards shows whether the input
    // was modified.
    const flow::Module before = input;
    auto result = flow::Optimize(input);
    EXPECT_EQ(input, before) << "the input module was changed";
    return result;
}

// "f" returns an int; main may call it.
flow::Function helperF() { return fn("f", 0, "int", {"int"}, {blk(0, {ins("const", 1, {}, "1")}, ret({1}))}); }

// Each case becomes main's only block, next to helperF and an enum E. Only that block's Code may
// differ in the result.
TEST(FlowOptimize, FoldsAndDeletesWithinMainBlock) {
    struct Case {
        const char* name;
        std::vector<flow::Type> slots;
        // In the written-twice case, the first const is kept even though slot 1 is overwritten
        // before being read. In the operand case, add 1 {1,1} reads 2 from both operands and folds
        // to const 4, while the earlier const stays.
        std::vector<Instr> code;
        // In the dead chain, not 6 is unread and goes. That leaves eq 5 unread, then copy 4, then
        // len 3. list 2 is kept, so const 1, which it reads, is kept too.
        std::vector<Instr> expected;
    };
    const Case cases[] = {
        {"add folded, its constants deleted",
         {"int", "int", "int"},
         {ins("const", 1, {}, "2"), ins("const", 2, {}, "3"), at(7, ins("add", 3, {1, 2})), ins("print", 0, {3})},
         {at(7, ins("const", 3, {}, "5")), ins("print", 0, {3})}},
        {"largest plus one wraps",
         {"int", "int", "int"},
         {ins("const", 1, {}, kLargest), ins("const", 2, {}, "1"), ins("add", 3, {1, 2}), ins("print", 0, {3})},
         {ins("const", 3, {}, kSmallest), ins("print", 0, {3})}},
        {"smallest minus one wraps",
         {"int", "int", "int"},
         {ins("const", 1, {}, kSmallest), ins("const", 2, {}, "1"), ins("sub", 3, {1, 2}), ins("print", 0, {3})},
         {ins("const", 3, {}, kLargest), ins("print", 0, {3})}},
        {"product wraps",
         {"int", "int", "int"},
         {ins("const", 1, {}, "4611686018427387904"), ins("const", 2, {}, "-2"), ins("mul", 3, {1, 2}),
          ins("print", 0, {3})},
         {ins("const", 3, {}, kSmallest), ins("print", 0, {3})}},
        {"neg of the smallest is itself",
         {"int", "int"},
         {ins("const", 1, {}, kSmallest), ins("neg", 2, {1}), ins("print", 0, {2})},
         {ins("const", 2, {}, kSmallest), ins("print", 0, {2})}},
        {"neg of a positive",
         {"int", "int"},
         {ins("const", 1, {}, "12"), ins("neg", 2, {1}), ins("print", 0, {2})},
         {ins("const", 2, {}, "-12"), ins("print", 0, {2})}},
        {"div and mod neither folded nor deleted",
         {"int", "int", "int", "int"},
         {ins("const", 1, {}, "6"), ins("const", 2, {}, "3"), ins("div", 3, {1, 2}), ins("mod", 4, {1, 2})},
         {ins("const", 1, {}, "6"), ins("const", 2, {}, "3"), ins("div", 3, {1, 2}), ins("mod", 4, {1, 2})}},
        {"concat decoded and quoted again",
         {"string", "string", "string"},
         {ins("const", 1, {}, R"("a")"), ins("const", 2, {}, R"("b")"), ins("concat", 3, {1, 2}), ins("print", 0, {3})},
         {ins("const", 3, {}, R"("ab")"), ins("print", 0, {3})}},
        {"concat with a line break and escapes",
         {"string", "string", "string"},
         {ins("const", 1, {}, R"("\x41\n")"), ins("const", 2, {}, R"("b\u00e9")"), ins("concat", 3, {1, 2}),
          ins("print", 0, {3})},
         {ins("const", 3, {}, "\"A\\nb\xc3\xa9\""), ins("print", 0, {3})}},
        {"not of true",
         {"bool", "bool"},
         {ins("const", 1, {}, "true"), ins("not", 2, {1}), ins("print", 0, {2})},
         {ins("const", 2, {}, "false"), ins("print", 0, {2})}},
        {"copy of a float keeps its text",
         {"float", "float"},
         {ins("const", 1, {}, "1.50"), ins("copy", 2, {1}), ins("print", 0, {2})},
         {ins("const", 2, {}, "1.50"), ins("print", 0, {2})}},
        {"float arithmetic and comparisons are not folded",
         {"float", "float", "float", "bool"},
         {ins("const", 1, {}, "1.5"), ins("const", 2, {}, "2.5"), ins("add", 3, {1, 2}), ins("lt", 4, {1, 2}),
          ins("print", 0, {3, 4})},
         {ins("const", 1, {}, "1.5"), ins("const", 2, {}, "2.5"), ins("add", 3, {1, 2}), ins("lt", 4, {1, 2}),
          ins("print", 0, {3, 4})}},
        {"a slot written twice keeps both writes",
         {"int"},
         {ins("const", 1, {}, "1"), ins("const", 1, {}, "2"), ins("print", 0, {1})},
         {ins("const", 1, {}, "1"), ins("const", 1, {}, "2"), ins("print", 0, {1})}},
        {"an operand is read before its slot is overwritten",
         {"int"},
         {ins("const", 1, {}, "2"), ins("add", 1, {1, 1}), ins("print", 0, {1})},
         {ins("const", 1, {}, "2"), ins("const", 1, {}, "4"), ins("print", 0, {1})}},
        {"an unknown write forgets the constant",
         {"int", "int"},
         {ins("const", 1, {}, "5"), ins("div", 1, {1, 1}), ins("add", 2, {1, 1}), ins("print", 0, {2})},
         {ins("const", 1, {}, "5"), ins("div", 1, {1, 1}), ins("add", 2, {1, 1}), ins("print", 0, {2})}},
        {"a kept call with an unused result",
         {"int"},
         {ins("call", 1, {}, "f")},
         {ins("call", 1, {}, "f")}},
        {"a dead chain goes whole, its non-deletable head stays",
         {"int", "[]int", "int", "int", "bool", "bool"},
         {ins("const", 1, {}, "7"), ins("list", 2, {1}), ins("len", 3, {2}), ins("copy", 4, {3}),
          ins("eq", 5, {4, 4}), ins("not", 6, {5})},
         {ins("const", 1, {}, "7"), ins("list", 2, {1})}},
        {"results of other operations are kept unused",
         {"int", "string", "map", "any", "enum:E"},
         {ins("const", 1, {}, "7"), ins("format", 2, {1}), ins("map", 3), ins("mapindex", 4, {3, 2}),
          ins("enum", 5, {}, "0")},
         {ins("const", 1, {}, "7"), ins("format", 2, {1}), ins("map", 3), ins("mapindex", 4, {3, 2}),
          ins("enum", 5, {}, "0")}},
    };
    for (const Case& c : cases) {
        // enum:E is declared so that the enum slot type and the enum instruction in the last case
        // refer to a known enum.
        const std::vector<flow::Enum> enums = {flowtest::enumOf("enum:E", {"a"})};
        // helperF supplies the f that the call case names.
        const flow::Module input = mod({mainOf(c.slots, c.code), helperF()}, enums);
        const auto [optimized, error] = optimizeUnchanged(input);
        EXPECT_EQ(error, "") << c.name;
        // The expected module copies everything else from the input, so any change outside main's
        // block 0 fails the comparison.
        flow::Module expected = input;
        expected.Functions[0].Blocks[0].Code = flowtest::list(c.expected);
        EXPECT_EQ(optimized, expected) << c.name;
    }
}

// Constants set in block 0 are not known in block 1, so the add stays. The consts stay too,
// because block 1 reads them.
TEST(FlowOptimize, NothingIsCarriedAcrossBlocks) {
    const flow::Module input = mod({fn("main.main", 0, "void", {"int", "int", "int"},
                                       {blk(0, {ins("const", 1, {}, "2"), ins("const", 2, {}, "3")}, jump(1)),
                                        blk(1, {ins("add", 3, {1, 2}), ins("print", 0, {3})}, ret())})});
    const auto [optimized, error] = optimizeUnchanged(input);
    EXPECT_EQ(error, "");
    EXPECT_EQ(optimized, input);
}

TEST(FlowOptimize, InvalidInputGivesTheVerifierMessageAndNoModule) {
    flow::Module wrongVersion = mod({mainOf({"int"}, {ins("const", 1, {}, "1")})});
    // Version 1 is refused with the version message.
    wrongVersion.Version = 1;
    // copy reads slot 1, which nothing in the block writes, so the message names the function,
    // block and slot.
    const flow::Module unreadSlot = mod({mainOf({"int", "int"}, {ins("copy", 2, {1})})});
    const std::pair<flow::Module, const char*> cases[] = {
        {wrongVersion, "CFG: versão inválida"},
        {unreadSlot, "CFG: main.main bloco 0: slot 1 não inicializado"},
    };
    for (const auto& [input, message] : cases) {
        const auto [optimized, error] = optimizeUnchanged(input);
        EXPECT_EQ(error, message);
        // A refused module gives a default Module, not a partial result.
        EXPECT_EQ(optimized, flow::Module());
    }
}

}  // namespace
