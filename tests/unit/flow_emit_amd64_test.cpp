// The AMD64 emitter: exact assembly texts (frames, labels, each instruction's code),
// its refusals, and proof with the system's C compiler driver that the text
// assembles, links against the C library and prints what the flow says.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "captured_run.h"
#include "flow/flow.h"
#include "flow_builders.h"
#include "platform/process.h"
#include "support/files.h"

namespace {

using flowtest::blk;
using flowtest::branch;
using flowtest::fn;
using flowtest::ins;
using flowtest::jump;
using flowtest::mainOf;
using flowtest::mod;
using flowtest::ret;

// Fixed start of every emitted text: the printf formats and the words printed for bools, space and
// line break, then the text section with main made global.
const std::string kHeader =
    ".section .rodata\n"
    ".Lint: .asciz \"%lld\"\n"
    ".Lstr: .asciz \"%s\"\n"
    ".Ltrue: .asciz \"true\"\n"
    ".Lfalse: .asciz \"false\"\n"
    ".Lspace: .asciz \" \"\n"
    ".Lnewline: .asciz \"\\n\"\n"
    ".text\n"
    ".globl main\n";
// Closes every text. The empty GNU-stack note marks the stack as not executable for the linker.
const std::string kStackNote = ".section .note.GNU-stack,\"\",@progbits\n";

// Emits and expects success, handing back only the text.
std::string emitted(const flow::Module& module) {
    auto [text, error] = flow::EmitAMD64(module);
    EXPECT_EQ(error, "");
    return text;
}

TEST(FlowEmitAMD64, WholeTextOfFourFunctions) {
    // inc: 1 parameter, 2 slots; max: 3 slots, 3 blocks; none: no slots; main: 2 slots.
    const flow::Module module =
        mod({fn("inc", 1, "int", {"int", "int"}, {blk(0, {ins("const", 2, {}, "1"), ins("add", 2, {1, 2})}, ret({2}))}),
             fn("max", 2, "int", {"int", "int", "bool"},
                {blk(0, {ins("gt", 3, {1, 2})}, branch(3, 1, 2)), blk(1, {}, ret({1})), blk(2, {}, ret({2}))}),
             fn("none", 0, "void", {}, {blk(0, {}, ret())}),
             mainOf({"int", "bool"}, {ins("const", 1, {}, "5"), ins("const", 2, {}, "true"), ins("print", 0, {2, 1}),
                                      ins("call", 0, {}, "none")})});
    // Functions are named vr_f plus their index in the module, except main.main, which becomes
    // main; block labels join .L, the function index, _b and the block id. The frame holds 8 bytes
    // per slot rounded up to 16: inc has 2 slots and 16 bytes, max 3 slots and 32, none 0.
    // Parameters are spilled from rdi and rsi into the first slots. Each print item but the last
    // is followed by a space, then a line break, and a bool picks its word with cmovne.
    EXPECT_EQ(emitted(module), kHeader +
                                   "vr_f0:\n"
                                   " pushq %rbp\n"
                                   " movq %rsp, %rbp\n"
                                   " subq $16, %rsp\n"
                                   " movq %rdi, -8(%rbp)\n"
                                   ".L0_b0:\n"
                                   " movabsq $1, %rax\n"
                                   " movq %rax, -16(%rbp)\n"
                                   " movq -8(%rbp), %rax\n"
                                   " addq -16(%rbp), %rax\n"
                                   " movq %rax, -16(%rbp)\n"
                                   " movq -16(%rbp), %rax\n"
                                   " leave\n"
                                   " ret\n"
                                   "vr_f1:\n"
                                   " pushq %rbp\n"
                                   " movq %rsp, %rbp\n"
                                   " subq $32, %rsp\n"
                                   " movq %rdi, -8(%rbp)\n"
                                   " movq %rsi, -16(%rbp)\n"
                                   ".L1_b0:\n"
                                   " movq -8(%rbp), %rax\n"
                                   " cmpq -16(%rbp), %rax\n"
                                   " setg %al\n"
                                   " movzbq %al, %rax\n"
                                   " movq %rax, -24(%rbp)\n"
                                   " cmpq $0, -24(%rbp)\n"
                                   " jne .L1_b1\n"
                                   " jmp .L1_b2\n"
                                   ".L1_b1:\n"
                                   " movq -8(%rbp), %rax\n"
                                   " leave\n"
                                   " ret\n"
                                   ".L1_b2:\n"
                                   " movq -16(%rbp), %rax\n"
                                   " leave\n"
                                   " ret\n"
                                   "vr_f2:\n"
                                   " pushq %rbp\n"
                                   " movq %rsp, %rbp\n"
                                   " subq $0, %rsp\n"
                                   ".L2_b0:\n"
                                   " xor %eax, %eax\n"
                                   " leave\n"
                                   " ret\n"
                                   "main:\n"
                                   " pushq %rbp\n"
                                   " movq %rsp, %rbp\n"
                                   " subq $16, %rsp\n"
                                   ".L3_b0:\n"
                                   " movabsq $5, %rax\n"
                                   " movq %rax, -8(%rbp)\n"
                                   " movabsq $1, %rax\n"
                                   " movq %rax, -16(%rbp)\n"
                                   " leaq .Lstr(%rip), %rdi\n"
                                   " leaq .Lfalse(%rip), %rsi\n"
                                   " leaq .Ltrue(%rip), %rax\n"
                                   " cmpq $0, -16(%rbp)\n"
                                   " cmovneq %rax, %rsi\n"
                                   " xor %eax, %eax\n"
                                   " call printf@PLT\n"
                                   " leaq .Lspace(%rip), %rdi\n"
                                   " xor %eax, %eax\n"
                                   " call printf@PLT\n"
                                   " leaq .Lint(%rip), %rdi\n"
                                   " movq -8(%rbp), %rsi\n"
                                   " xor %eax, %eax\n"
                                   " call printf@PLT\n"
                                   " leaq .Lnewline(%rip), %rdi\n"
                                   " xor %eax, %eax\n"
                                   " call printf@PLT\n"
                                   " call vr_f2\n"
                                   " xor %eax, %eax\n"
                                   " leave\n"
                                   " ret\n" +
                                   kStackNote);
}

// Each case is the single block of a main; `body` is its code between the block label
// and the closing "ret".
TEST(FlowEmitAMD64, InstructionTemplates) {
    struct Case {
        const char* name;
        std::vector<flow::Type> slots;
        std::vector<flow::Instr> code;
        std::string body;
    };
    // Code for comparing slot 1 with slot 2 into slot 3. The set instruction writes 0 or 1 to al
    // and movzbq widens it, so comparison results are stored as 0 or 1.
    const auto comparison = [](const char* cc) {
        return std::string(" movq -8(%rbp), %rax\n cmpq -16(%rbp), %rax\n set") + cc +
               " %al\n movzbq %al, %rax\n movq %rax, -24(%rbp)\n";
    };
    // The smallest int64 goes through movabsq, which carries a full 64-bit immediate.
    const std::vector<flow::Instr> twoInts = {ins("const", 1, {}, "-9223372036854775808"), ins("const", 2, {}, "7")};
    const std::string twoIntsCode =
        " movabsq $-9223372036854775808, %rax\n movq %rax, -8(%rbp)\n movabsq $7, %rax\n movq %rax, -16(%rbp)\n";
    const auto withInts = [&](std::vector<flow::Instr> more) {
        std::vector<flow::Instr> code = twoInts;
        code.insert(code.end(), more.begin(), more.end());
        return code;
    };
    // mul takes its operands in the listed order, so slot 2 is loaded and slot 1 is the memory
    // operand. not flips only the low bit with xorq $1, which relies on bools being held as 0 or
    // 1. A print with no arguments writes just the line break.
    const Case cases[] = {
        {"false is 0", {"bool"}, {ins("const", 1, {}, "false")}, " movabsq $0, %rax\n movq %rax, -8(%rbp)\n"},
        {"copy", {"int", "int", "int"}, withInts({ins("copy", 3, {2})}),
         twoIntsCode + " movq -16(%rbp), %rax\n movq %rax, -24(%rbp)\n"},
        {"sub", {"int", "int", "int"}, withInts({ins("sub", 3, {1, 2})}),
         twoIntsCode + " movq -8(%rbp), %rax\n subq -16(%rbp), %rax\n movq %rax, -24(%rbp)\n"},
        {"mul", {"int", "int", "int"}, withInts({ins("mul", 3, {2, 1})}),
         twoIntsCode + " movq -16(%rbp), %rax\n imulq -8(%rbp), %rax\n movq %rax, -24(%rbp)\n"},
        {"neg", {"int", "int", "int"}, withInts({ins("neg", 3, {2})}),
         twoIntsCode + " movq -16(%rbp), %rax\n negq %rax\n movq %rax, -24(%rbp)\n"},
        {"not", {"bool", "bool"}, {ins("const", 1, {}, "true"), ins("not", 2, {1})},
         " movabsq $1, %rax\n movq %rax, -8(%rbp)\n movq -8(%rbp), %rax\n xorq $1, %rax\n movq %rax, -16(%rbp)\n"},
        {"eq", {"int", "int", "bool"}, withInts({ins("eq", 3, {1, 2})}), twoIntsCode + comparison("e")},
        {"ne", {"int", "int", "bool"}, withInts({ins("ne", 3, {1, 2})}), twoIntsCode + comparison("ne")},
        {"lt", {"int", "int", "bool"}, withInts({ins("lt", 3, {1, 2})}), twoIntsCode + comparison("l")},
        {"le", {"int", "int", "bool"}, withInts({ins("le", 3, {1, 2})}), twoIntsCode + comparison("le")},
        {"ge", {"int", "int", "bool"}, withInts({ins("ge", 3, {1, 2})}), twoIntsCode + comparison("ge")},
        {"print of nothing is a line break", {}, {ins("print", 0)},
         " leaq .Lnewline(%rip), %rdi\n xor %eax, %eax\n call printf@PLT\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Frame size is 8 bytes per slot rounded up to a multiple of 16, which keeps the stack
        // aligned after the pushed rbp. For three slots, 24 + 15 = 39, / 16 = 2, * 16 = 32; one
        // slot gives 16, and none gives 0.
        const std::string frame = std::to_string((c.slots.size() * 8 + 15) / 16 * 16);
        // Every main ends with eax zeroed as its exit status. The same zeroing before each printf
        // gives a variadic call its count of vector registers.
        EXPECT_EQ(emitted(mod({mainOf(c.slots, c.code)})),
                  kHeader + "main:\n pushq %rbp\n movq %rsp, %rbp\n subq $" + frame + ", %rsp\n.L0_b0:\n" + c.body +
                      " xor %eax, %eax\n leave\n ret\n" + kStackNote);
    }
}

TEST(FlowEmitAMD64, CallPassesArgumentsInTheSixRegistersAndJumpNamesItsBlock) {
    const flow::Module module =
        mod({mainOf({}, {}),
             fn("six", 6, "int", std::vector<flow::Type>(7, "int"),
                {blk(0, {}, jump(1)), blk(1, {ins("call", 7, {6, 5, 4, 3, 2, 1}, "six")}, ret({7}))})});
    // main keeps index 0, so six is vr_f1, and its seven slots need 56 bytes, framed as 64. The
    // six parameters arrive in rdi, rsi, rdx, rcx, r8 and r9. The call {6, 5, 4, 3, 2, 1} loads
    // slot 6 into rdi and so on down, and the result in rax is stored to slot 7 at -56.
    EXPECT_EQ(emitted(module), kHeader +
                                   "main:\n pushq %rbp\n movq %rsp, %rbp\n subq $0, %rsp\n.L0_b0:\n"
                                   " xor %eax, %eax\n leave\n ret\n"
                                   "vr_f1:\n pushq %rbp\n movq %rsp, %rbp\n subq $64, %rsp\n"
                                   " movq %rdi, -8(%rbp)\n movq %rsi, -16(%rbp)\n movq %rdx, -24(%rbp)\n"
                                   " movq %rcx, -32(%rbp)\n movq %r8, -40(%rbp)\n movq %r9, -48(%rbp)\n"
                                   ".L1_b0:\n jmp .L1_b1\n"
                                   ".L1_b1:\n"
                                   " movq -48(%rbp), %rdi\n movq -40(%rbp), %rsi\n movq -32(%rbp), %rdx\n"
                                   " movq -24(%rbp), %rcx\n movq -16(%rbp), %r8\n movq -8(%rbp), %r9\n"
                                   " call vr_f1\n movq %rax, -56(%rbp)\n"
                                   " movq -56(%rbp), %rax\n leave\n ret\n" +
                                   kStackNote);
}

TEST(FlowEmitAMD64, Refusals) {
    struct Case {
        const char* name;
        flow::Module module;
        const char* error;
    };
    const flow::Function seven = fn("seven", 7, "int", std::vector<flow::Type>(7, "int"), {blk(0, {}, ret({1}))});
    const flow::Function floatResult =
        fn("half", 0, "float", {"float"}, {blk(0, {ins("const", 1, {}, "0.5")}, ret({1}))});
    const flow::Function divides =
        fn("divides", 0, "int", {"int"}, {blk(0, {ins("const", 1, {}, "4"), ins("div", 1, {1, 1})}, ret({1}))});
    // The verifier runs before any native check, so an uninitialized slot gives the CFG message.
    // Seven parameters are refused even though the function is never called.
    const Case cases[] = {
        {"the verifier first", mod({mainOf({"int"}, {ins("div", 1, {1, 1})})}),
         "CFG: main.main bloco 0: slot 1 não inicializado"},
        {"seven parameters, never called", mod({mainOf({}, {}), seven}), "native: máximo de seis parâmetros"},
        // Its slot is a float too: the result is looked at first.
        {"a float result", mod({floatResult, mainOf({}, {})}), "native: retorno não suportado"},
        {"a string slot", mod({mainOf({"string"}, {ins("const", 1, {}, "\"a\"")})}),
         "native: tipo não suportado: string"},
        {"a list slot", mod({mainOf({"int", "[]int"}, {ins("const", 1, {}, "1"), ins("list", 2, {1})})}),
         "native: tipo não suportado: []int"},
        {"div", mod({divides, mainOf({}, {})}), "native: operação não suportada: div"},
        {"mod", mod({mainOf({"int"}, {ins("const", 1, {}, "4"), ins("mod", 1, {1, 1})})}),
         "native: operação não suportada: mod"},
        // Every function is checked before any code: a later function's parameters
        // win over an earlier function's operation, and function order decides.
        {"checks before code", mod({divides, mainOf({}, {}), seven}), "native: máximo de seis parâmetros"},
        {"function order", mod({seven, floatResult, mainOf({}, {})}), "native: máximo de seis parâmetros"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [text, error] = flow::EmitAMD64(c.module);
        // On every refusal the text is empty; no partial text comes back with an error.
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(text, "");
    }
}

// --- Assembled and run -------------------------------------------------------

std::optional<std::string> compilerDriver() {
    // The first of clang, gcc and cc found on PATH is used; only whether lookPath finds the name
    // is checked.
    for (const char* name : {"clang", "gcc", "cc"}) {
        if (platform::lookPath(name)) return std::string(name);
    }
    return std::nullopt;
}

// Runs the program in dir and captures its exit status and output streams.
platform::ProcessResult run(const std::string& program, const std::vector<std::string>& args, const std::string& dir) {
    return testing_support::runCaptured(program, args, dir);
}

// fact(n) recursive; digits(a..f) = the six parameters as decimal digits, in order;
// compare(a, b) prints the six comparisons; main adds 1..10 in a loop and prints.
flow::Module programModule() {
    // Block 0 sets slot 2 to 1 and tests n <= 1; block 1 returns that 1, and block 2 returns n *
    // fact(n - 1), so slot 2 serves as both the base result and the step. fact(20) =
    // 2432902008176640000 is the largest factorial that fits in int64.
    const flow::Function fact =
        fn("fact", 1, "int", {"int", "int", "bool", "int", "int"},
           {blk(0, {ins("const", 2, {}, "1"), ins("le", 3, {1, 2})}, branch(3, 1, 2)), blk(1, {}, ret({2})),
            blk(2, {ins("sub", 4, {1, 2}), ins("call", 5, {4}, "fact"), ins("mul", 5, {1, 5})}, ret({5}))});
    // Slot 7 holds 10 and slot 8 starts as the first parameter; each later parameter is added
    // after multiplying by 10, so 1 to 6 gives 123456. Using all six shows each argument register
    // lands in its own slot.
    std::vector<flow::Instr> digitsCode = {ins("const", 7, {}, "10"), ins("copy", 8, {1})};
    for (std::int64_t k = 2; k <= 6; ++k) {
        digitsCode.push_back(ins("mul", 8, {8, 7}));
        digitsCode.push_back(ins("add", 8, {8, k}));
    }
    const flow::Function digits =
        fn("digits", 6, "int", std::vector<flow::Type>(8, "int"), {blk(0, digitsCode, ret({8}))});
    // Prints eq, ne, lt, le, gt and ge of its two parameters on one line.
    const flow::Function compare =
        fn("compare", 2, "void", {"int", "int", "bool", "bool", "bool", "bool", "bool", "bool"},
           {blk(0,
                {ins("eq", 3, {1, 2}), ins("ne", 4, {1, 2}), ins("lt", 5, {1, 2}), ins("le", 6, {1, 2}),
                 ins("gt", 7, {1, 2}), ins("ge", 8, {1, 2}), ins("print", 0, {3, 4, 5, 6, 7, 8})},
                ret())});
    // 1 counter, 2 sum, 3 one, 4 limit, 5 loop condition, 6-7 fact, 8-14 digits,
    // 15-16 int pairs, 17-18 bools.
    std::vector<flow::Type> mainSlots(18, "int");
    // The vector is zero-based while slots are numbered from 1, so indices 4, 16 and 17 are slots
    // 5, 17 and 18.
    mainSlots[4] = mainSlots[16] = mainSlots[17] = "bool";
    std::vector<flow::Instr> finish = {
        ins("print", 0, {2}),
        ins("const", 6, {}, "20"),
        ins("call", 7, {6}, "fact"),
        ins("print", 0, {7}),
    };
    // Constants 1 to 6 go to slots 8 to 13, the arguments of digits.
    for (std::int64_t k = 1; k <= 6; ++k) finish.push_back(ins("const", 7 + k, {}, std::to_string(k)));
    finish.push_back(ins("call", 14, {8, 9, 10, 11, 12, 13}, "digits"));
    finish.push_back(ins("print", 0, {14}));
    // (3, 5), (4, 4), (-2, -7): signed comparisons.
    const char* pairs[][2] = {{"3", "5"}, {"4", "4"}, {"-2", "-7"}};
    // (3, 5) prints false true true true false false. (-2, -7) prints false true false false true
    // true, which needs signed comparison.
    for (const auto& pair : pairs) {
        finish.push_back(ins("const", 15, {}, pair[0]));
        finish.push_back(ins("const", 16, {}, pair[1]));
        finish.push_back(ins("call", 0, {15, 16}, "compare"));
    }
    // -7 comes from negating 7. Slot 18 is not true, which is false, and slot 17 then becomes not
    // false, which is true. The smallest int64 goes last, and they are printed in the order 15,
    // 18, 17, 16.
    finish.push_back(ins("const", 15, {}, "7"));
    finish.push_back(ins("neg", 15, {15}));
    finish.push_back(ins("const", 17, {}, "true"));
    finish.push_back(ins("not", 18, {17}));
    finish.push_back(ins("not", 17, {18}));
    finish.push_back(ins("const", 16, {}, "-9223372036854775808"));
    finish.push_back(ins("print", 0, {15, 18, 17, 16}));
    // An empty print adds the final blank line.
    finish.push_back(ins("print", 0));
    // The loop: block 0 sets counter 1, sum 0, step 1 and limit 10; block 1 branches on counter <=
    // limit; block 2 adds the counter to the sum, steps and jumps back; block 3 prints 55 and the
    // rest.
    const flow::Function mainFunction =
        fn("main.main", 0, "void", mainSlots,
           {blk(0, {ins("const", 1, {}, "1"), ins("const", 2, {}, "0"), ins("const", 3, {}, "1"),
                    ins("const", 4, {}, "10")},
                jump(1)),
            blk(1, {ins("le", 5, {1, 4})}, branch(5, 2, 3)),
            blk(2, {ins("add", 2, {2, 1}), ins("add", 1, {1, 3})}, jump(1)), blk(3, finish, ret())});
    return mod({fact, digits, compare, mainFunction});
}

TEST(FlowEmitAMD64, AssembledProgramPrintsWhatTheFlowSays) {
    const std::optional<std::string> driver = compilerDriver();
    // Skips rather than fails where no driver is installed.
    if (!driver) GTEST_SKIP() << "no C compiler driver on PATH";
    const flow::Module module = programModule();
    // The optimized module must print the same output, so both forms are assembled and run.
    const auto [optimized, optimizeError] = flow::Optimize(module);
    ASSERT_EQ(optimizeError, "");
    const char* expected =
        "55\n"
        "2432902008176640000\n"
        "123456\n"
        "false true true true false false\n"
        "true false false true false true\n"
        "false true false false true true\n"
        "-7 false true -9223372036854775808\n"
        "\n";
    for (const flow::Module* candidate : {&module, &optimized}) {
        SCOPED_TRACE(candidate == &module ? "as built" : "optimized");
        const auto [text, error] = flow::EmitAMD64(*candidate);
        ASSERT_EQ(error, "");
        support::TempDir dir("velora-amd64-");
        support::writeFile(dir.path() + "/program.s", text);
        // Inside the temporary folder, the driver assembles program.s and links it with the C
        // library that provides printf.
        const platform::ProcessResult built = run(*driver, {"-o", "prog", "program.s"}, dir.path());
        ASSERT_EQ(built.exitStatus, 0) << built.err;
        // Runs the program by full path in the same folder. The exit status must be 0, which is
        // what main returns.
        const platform::ProcessResult ran = run(dir.path() + "/prog", {}, dir.path());
        EXPECT_EQ(ran.exitStatus, 0) << ran.err;
        EXPECT_EQ(ran.out, expected);
    }
}

}  // namespace
