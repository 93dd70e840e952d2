// The LLVM IR emitter: exact texts of small modules in both variants, every refusal,
// and proof with clang that the printf variant runs natively and the runtime-call
// variant runs as WebAssembly under Node.js, printing what the flow says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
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

// These are the runtime-call variant's imports: four printing functions supplied by the host, with
// a bool passed widened to i32.
constexpr const char* kRuntimeHeader =
    "declare void @vr_print_int(i64)\n"
    "declare void @vr_print_bool(i32)\n"
    "declare void @vr_space()\n"
    "declare void @vr_newline()\n";

// Each array length counts the bytes plus the terminating `\00`: "%lld" is 4 + 1 = 5 and "false"
// is 5 + 1 = 6. Bools print as @yes or @no through "%s".
constexpr const char* kPrintfHeader =
    "declare i32 @printf(ptr, ...)\n"
    "@fmtint = private constant [5 x i8] c\"%lld\\00\"\n"
    "@fmtstr = private constant [3 x i8] c\"%s\\00\"\n"
    "@yes = private constant [5 x i8] c\"true\\00\"\n"
    "@no = private constant [6 x i8] c\"false\\00\"\n"
    "@space = private constant [2 x i8] c\" \\00\"\n"
    "@newline = private constant [2 x i8] c\"\\0A\\00\"\n";

// Only the printf variant ends with this C entry point. The runtime-call variant leaves `vr_main`
// for the host to call.
constexpr const char* kCMain =
    "define i32 @main() {\n"
    "  call void @vr_main()\n"
    "  ret i32 0\n"
    "}\n";

// fn0 adds its two int parameters; main calls it and prints the sum.
flow::Module sumModule() {
    // This is the LLVM counterpart of the Go test's module, with a print in place of the format.
    return mod({fn("soma", 2, "int", {"int", "int", "int"}, {blk(0, {ins("add", 3, {1, 2})}, ret({3}))}),
                mainOf({"int", "int", "int"}, {ins("const", 1, {}, "2"), ins("const", 2, {}, "3"),
                                               ins("call", 3, {1, 2}, "soma"), ins("print", 0, {3})})});
}

// A void function of a bool parameter; main branches, jumps and calls it.
flow::Module controlFlowModule() {
    // At run time slot 2 is `not true`, so the branch skips block 1, but block 1 is still emitted.
    // Its `copy` and `lt` write back into slots 3 and 2, showing that writes to an existing slot
    // are plain stores.
    return mod({fn("diga", 1, "void", {"bool"}, {blk(0, {ins("print", 0, {1})}, ret())}),
                fn("main.main", 0, "void", {"bool", "bool", "int", "int"},
                   {blk(0, {ins("const", 1, {}, "true"), ins("not", 2, {1})}, branch(2, 1, 2)),
                    blk(1,
                        {ins("const", 3, {}, "5"), ins("neg", 4, {3}), ins("copy", 3, {4}), ins("lt", 2, {4, 3})},
                        jump(2)),
                    blk(2, {ins("call", 0, {1}, "diga")}, ret())})});
}

// A bool and an int printed together, then an empty print.
flow::Module separatorModule() {
    // Two operands in one print get one space between them. A print with no operands writes only
    // the newline.
    return mod({mainOf({"bool", "int"}, {ins("const", 1, {}, "false"), ins("const", 2, {}, "4"),
                                         ins("print", 0, {1, 2}), ins("print", 0, {})})});
}

// Every slot becomes an alloca in `entry`, parameters are stored right after their own alloca, and
// each read is a fresh load. The `%tN` temporaries restart at 1 in each function, main is named
// `vr_main` and the other functions `vr_f<index>`. `neg` is emitted as `sub 0`, `not` as `xor
// true` and `lt` as a signed compare.
TEST(FlowEmitLLVM, GoldenTexts) {
    struct Case {
        const char* name;
        bool runtimeCalls;
        flow::Module module;
        std::string text;
    };
    // The same module is emitted once per variant, so the two texts differ only in their header,
    // print calls and the trailing C main.
    const flow::Module seven = mod({mainOf({"int"}, {ins("const", 1, {}, "7"), ins("print", 0, {1})})});
    const Case cases[] = {
        {"one slot, printf", false, seven,
         std::string(kPrintfHeader) +
             "define void @vr_main() {\n"
             "entry:\n"
             "  %s1 = alloca i64\n"
             "  br label %b0\n"
             "b0:\n"
             "  store i64 7, ptr %s1\n"
             "  %t1 = load i64, ptr %s1\n"
             "  call i32 (ptr, ...) @printf(ptr @fmtint, i64 %t1)\n"
             "  call i32 (ptr, ...) @printf(ptr @newline)\n"
             "  ret void\n"
             "}\n" +
             kCMain},
        {"one slot, runtime calls", true, seven,
         std::string(kRuntimeHeader) +
             "define void @vr_main() {\n"
             "entry:\n"
             "  %s1 = alloca i64\n"
             "  br label %b0\n"
             "b0:\n"
             "  store i64 7, ptr %s1\n"
             "  %t1 = load i64, ptr %s1\n"
             "  call void @vr_print_int(i64 %t1)\n"
             "  call void @vr_newline()\n"
             "  ret void\n"
             "}\n"},
        {"parameters stored after their allocas; temporaries restart per function", true, sumModule(),
         std::string(kRuntimeHeader) +
             "define i64 @vr_f0(i64 %a1, i64 %a2) {\n"
             "entry:\n"
             "  %s1 = alloca i64\n"
             "  store i64 %a1, ptr %s1\n"
             "  %s2 = alloca i64\n"
             "  store i64 %a2, ptr %s2\n"
             "  %s3 = alloca i64\n"
             "  br label %b0\n"
             "b0:\n"
             "  %t1 = load i64, ptr %s1\n"
             "  %t2 = load i64, ptr %s2\n"
             "  %t3 = add i64 %t1, %t2\n"
             "  store i64 %t3, ptr %s3\n"
             "  %t4 = load i64, ptr %s3\n"
             "  ret i64 %t4\n"
             "}\n"
             "define void @vr_main() {\n"
             "entry:\n"
             "  %s1 = alloca i64\n"
             "  %s2 = alloca i64\n"
             "  %s3 = alloca i64\n"
             "  br label %b0\n"
             "b0:\n"
             "  store i64 2, ptr %s1\n"
             "  store i64 3, ptr %s2\n"
             "  %t1 = load i64, ptr %s1\n"
             "  %t2 = load i64, ptr %s2\n"
             "  %t3 = call i64 @vr_f0(i64 %t1, i64 %t2)\n"
             "  store i64 %t3, ptr %s3\n"
             "  %t4 = load i64, ptr %s3\n"
             "  call void @vr_print_int(i64 %t4)\n"
             "  call void @vr_newline()\n"
             "  ret void\n"
             "}\n"},
        {"bool parameter, not, neg, copy, lt, branch, jump, void call, bool print", false, controlFlowModule(),
         std::string(kPrintfHeader) +
             "define void @vr_f0(i1 %a1) {\n"
             "entry:\n"
             "  %s1 = alloca i1\n"
             "  store i1 %a1, ptr %s1\n"
             "  br label %b0\n"
             "b0:\n"
             "  %t1 = load i1, ptr %s1\n"
             "  %t2 = select i1 %t1, ptr @yes, ptr @no\n"
             "  call i32 (ptr, ...) @printf(ptr @fmtstr, ptr %t2)\n"
             "  call i32 (ptr, ...) @printf(ptr @newline)\n"
             "  ret void\n"
             "}\n"
             "define void @vr_main() {\n"
             "entry:\n"
             "  %s1 = alloca i1\n"
             "  %s2 = alloca i1\n"
             "  %s3 = alloca i64\n"
             "  %s4 = alloca i64\n"
             "  br label %b0\n"
             "b0:\n"
             "  store i1 true, ptr %s1\n"
             "  %t1 = load i1, ptr %s1\n"
             "  %t2 = xor i1 %t1, true\n"
             "  store i1 %t2, ptr %s2\n"
             "  %t3 = load i1, ptr %s2\n"
             "  br i1 %t3, label %b1, label %b2\n"
             "b1:\n"
             "  store i64 5, ptr %s3\n"
             "  %t4 = load i64, ptr %s3\n"
             "  %t5 = sub i64 0, %t4\n"
             "  store i64 %t5, ptr %s4\n"
             "  %t6 = load i64, ptr %s4\n"
             "  store i64 %t6, ptr %s3\n"
             "  %t7 = load i64, ptr %s4\n"
             "  %t8 = load i64, ptr %s3\n"
             "  %t9 = icmp slt i64 %t7, %t8\n"
             "  store i1 %t9, ptr %s2\n"
             "  br label %b2\n"
             "b2:\n"
             "  %t10 = load i1, ptr %s1\n"
             "  call void @vr_f0(i1 %t10)\n"
             "  ret void\n"
             "}\n" +
             kCMain},
        {"separators, printf", false, separatorModule(),
         std::string(kPrintfHeader) +
             "define void @vr_main() {\n"
             "entry:\n"
             "  %s1 = alloca i1\n"
             "  %s2 = alloca i64\n"
             "  br label %b0\n"
             "b0:\n"
             "  store i1 false, ptr %s1\n"
             "  store i64 4, ptr %s2\n"
             "  %t1 = load i1, ptr %s1\n"
             "  %t2 = load i64, ptr %s2\n"
             "  %t3 = select i1 %t1, ptr @yes, ptr @no\n"
             "  call i32 (ptr, ...) @printf(ptr @fmtstr, ptr %t3)\n"
             "  call i32 (ptr, ...) @printf(ptr @space)\n"
             "  call i32 (ptr, ...) @printf(ptr @fmtint, i64 %t2)\n"
             "  call i32 (ptr, ...) @printf(ptr @newline)\n"
             "  call i32 (ptr, ...) @printf(ptr @newline)\n"
             "  ret void\n"
             "}\n" +
             kCMain},
        {"separators, runtime calls", true, separatorModule(),
         std::string(kRuntimeHeader) +
             "define void @vr_main() {\n"
             "entry:\n"
             "  %s1 = alloca i1\n"
             "  %s2 = alloca i64\n"
             "  br label %b0\n"
             "b0:\n"
             "  store i1 false, ptr %s1\n"
             "  store i64 4, ptr %s2\n"
             "  %t1 = load i1, ptr %s1\n"
             "  %t2 = load i64, ptr %s2\n"
             "  %t3 = zext i1 %t1 to i32\n"
             "  call void @vr_print_bool(i32 %t3)\n"
             "  call void @vr_space()\n"
             "  call void @vr_print_int(i64 %t2)\n"
             "  call void @vr_newline()\n"
             "  call void @vr_newline()\n"
             "  ret void\n"
             "}\n"},
    };
    // The variant flag comes from the case, and the name is streamed on failure.
    for (const Case& c : cases) {
        const auto [text, error] = flow::EmitLLVM(c.runtimeCalls, c.module);
        EXPECT_EQ(error, "") << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
}

// These cases show the order of checks: the verifier first, then every function's result and slot
// types in function order, and only then operations. A refused module gives an empty text.
TEST(FlowEmitLLVM, RefusalsGiveTheirMessageAndNoText) {
    flow::Module badVersion = sumModule();
    badVersion.Version = 3;
    // Both the result and slot 1 are float, so which message appears shows that the result is
    // checked first.
    const flow::Function floatResult =
        fn("metade", 0, "float", {"float"}, {blk(0, {ins("const", 1, {}, "0.5")}, ret({1}))});
    // The `div` here must not be reported when a later function has an unsupported slot type.
    const flow::Function withDiv =
        fn("divide", 2, "int", {"int", "int", "int"}, {blk(0, {ins("div", 3, {1, 2})}, ret({3}))});
    const flow::Function stringSlot = fn("texto", 0, "void", {"string"}, {blk(0, {ins("const", 1, {}, R"("a")")}, ret())});
    // A main with no slots and no instructions, needed so the modules that are meant to reach the
    // type or operation checks have a main.
    const flow::Function emptyMain = mainOf({}, {});
    struct Case {
        const char* name;
        flow::Module module;
        const char* error;
    };
    const Case cases[] = {
        {"an invalid module: the verifier's message", badVersion, "CFG: versão inválida"},
        {"a string slot", mod({mainOf({"string"}, {ins("const", 1, {}, R"("oi")"), ins("print", 0, {1})})}),
         "LLVM: tipo não suportado: string"},
        {"a list slot", mod({mainOf({"[]int"}, {})}), "LLVM: tipo não suportado: []int"},
        {"div", mod({withDiv, emptyMain}), "LLVM: operação não suportada: div"},
        {"mod", mod({mainOf({"int", "int"}, {ins("const", 1, {}, "7"), ins("mod", 2, {1, 1})})}),
         "LLVM: operação não suportada: mod"},
        {"a float result is named before the function's float slot", mod({floatResult, emptyMain}),
         "LLVM: retorno não suportado: float"},
        {"a string result", mod({fn("nome", 0, "string", {"string"}, {blk(0, {ins("const", 1, {}, R"("x")")}, ret({1}))}),
                                 emptyMain}),
         "LLVM: retorno não suportado: string"},
        {"types of every function are checked before any operation", mod({withDiv, emptyMain, stringSlot}),
         "LLVM: tipo não suportado: string"},
        {"functions are checked in order", mod({stringSlot, floatResult, emptyMain}), "LLVM: tipo não suportado: string"},
    };
    // Both variants must refuse identically, so the checks do not depend on the print style.
    for (const bool runtimeCalls : {false, true}) {
        for (const Case& c : cases) {
            const auto [text, error] = flow::EmitLLVM(runtimeCalls, c.module);
            EXPECT_EQ(error, c.error) << c.name;
            EXPECT_EQ(text, "") << c.name;
        }
    }
}

// Recursion, a three-parameter call, a bool result, a loop in a callee that writes its
// own parameter, all six comparisons, not, neg, 64-bit wrap-around, an empty print and
// a loop in main through branch and jump.
flow::Module programModule() {
    // fib(n) returns n below 2, else fib(n-1) + fib(n-2). Each call result is written back into
    // the slot that held its argument. fib(10) prints 55.
    const flow::Function fib = fn("fib", 1, "int", {"int", "int", "bool", "int", "int", "int", "int"},
                                  {blk(0, {ins("const", 2, {}, "2"), ins("lt", 3, {1, 2})}, branch(3, 1, 2)),
                                   blk(1, {}, ret({1})),
                                   blk(2,
                                       {ins("const", 4, {}, "1"), ins("sub", 5, {1, 4}), ins("call", 5, {5}, "fib"),
                                        ins("sub", 6, {1, 2}), ins("call", 6, {6}, "fib"), ins("add", 7, {5, 6})},
                                       ret({7}))});
    // 6 * 7 - (-50) = 92. Slot 4 is written twice in one block.
    const flow::Function mix = fn("mix", 3, "int", {"int", "int", "int", "int"},
                                  {blk(0, {ins("mul", 4, {1, 2}), ins("sub", 4, {4, 3})}, ret({4}))});
    // positive(-5) is false and positive(5) is true.
    const flow::Function positive = fn("positive", 1, "bool", {"int", "int", "bool"},
                                       {blk(0, {ins("const", 2, {}, "0"), ins("gt", 3, {1, 2})}, ret({3}))});
    // The loop decrements its own parameter slot, printing 3, 2 and 1 on separate lines for an
    // argument of 3.
    const flow::Function countdown =
        fn("countdown", 1, "void", {"int", "int", "bool", "int"},
           {blk(0, {ins("const", 2, {}, "0"), ins("const", 4, {}, "1")}, jump(1)),
            blk(1, {ins("gt", 3, {1, 2})}, branch(3, 2, 3)),
            blk(2, {ins("print", 0, {1}), ins("sub", 1, {1, 4})}, jump(1)), blk(3, {}, ret())});
    // For 3 against 5 the six comparisons print `false true true true false false`. Then le, ge
    // and eq of 5 with itself print true three times. `not` turns slot 5 false, and eq of false
    // with false prints `false true`. The final loop adds 1 through 100 into slot 1 and stops with
    // slot 2 at 101, printing `5050 101`.
    const flow::Function main = fn(
        "main.main", 0, "void", {"int", "int", "int", "int", "bool", "bool", "bool", "bool", "bool", "bool"},
        {blk(0,
             {ins("const", 1, {}, "10"), ins("call", 4, {1}, "fib"), ins("print", 0, {4}),
              ins("const", 1, {}, "6"), ins("const", 2, {}, "7"), ins("const", 3, {}, "-50"),
              ins("call", 4, {1, 2, 3}, "mix"), ins("print", 0, {4}),
              ins("const", 1, {}, "3"), ins("const", 2, {}, "5"), ins("eq", 5, {1, 2}), ins("ne", 6, {1, 2}),
              ins("lt", 7, {1, 2}), ins("le", 8, {1, 2}), ins("gt", 9, {1, 2}), ins("ge", 10, {1, 2}),
              ins("print", 0, {5, 6, 7, 8, 9, 10}),
              ins("le", 8, {2, 2}), ins("ge", 10, {2, 2}), ins("eq", 5, {2, 2}), ins("print", 0, {8, 10, 5}),
              ins("not", 5, {5}), ins("eq", 6, {5, 5}), ins("print", 0, {5, 6}),
              ins("neg", 4, {2}), ins("call", 6, {4}, "positive"), ins("call", 7, {2}, "positive"),
              ins("print", 0, {4, 6, 7}),
              ins("const", 1, {}, "9223372036854775807"), ins("const", 2, {}, "1"), ins("add", 4, {1, 2}),
              ins("print", 0, {4}),
              ins("const", 3, {}, "-9223372036854775808"), ins("eq", 5, {3, 4}), ins("print", 0, {3, 5}),
              ins("const", 1, {}, "3"), ins("call", 0, {1}, "countdown"), ins("print", 0, {}),
              ins("const", 1, {}, "0"), ins("const", 2, {}, "1"), ins("const", 3, {}, "100")},
             jump(1)),
         blk(1, {ins("le", 5, {2, 3})}, branch(5, 2, 3)),
         blk(2, {ins("add", 1, {1, 2}), ins("const", 4, {}, "1"), ins("add", 2, {2, 4})}, jump(1)),
         blk(3, {ins("print", 0, {1, 2})}, ret())});
    return mod({fib, mix, positive, countdown, main});
}

// This must match both the native printf build and the WebAssembly run under Node.
constexpr const char* kProgramOutput =
    "55\n"
    "92\n"
    "false true true true false false\n"
    "true true true\n"
    "false true\n"
    "-5 false true\n"
    "-9223372036854775808\n"
    "-9223372036854775808 true\n"
    "3\n"
    "2\n"
    "1\n"
    "\n"
    "5050 101\n";

// No extra environment is passed here, unlike the Go test's helper.
platform::ProcessResult run(const std::string& program, const std::vector<std::string>& args, const std::string& dir) {
    return testing_support::runCaptured(program, args, dir);
}

// Opaque pointers in textual IR need clang 15 or later: LLVM 19's clang when installed,
// else a clang on PATH that says it is recent enough.
std::optional<std::string> findClang() {
    // The fixed LLVM 19 path is tried first and taken without a version check.
    if (auto clang19 = platform::lookPath("/usr/lib/llvm-19/bin/clang")) return clang19;
    auto clang = platform::lookPath("clang");
    if (!clang) return std::nullopt;
    const platform::ProcessResult version = run(*clang, {"--version"}, "");
    const std::size_t at = version.out.find("clang version ");
    if (version.exitStatus != 0 || at == std::string::npos) return std::nullopt;
    // 14 is the length of "clang version ". `strtol` then reads the leading major number, so
    // "…clang version 17.0.6" gives 17, and text with no digits gives 0 and is rejected.
    const std::string number = version.out.substr(at + 14);
    const long major = std::strtol(number.c_str(), nullptr, 10);
    return major >= 15 ? clang : std::nullopt;
}

// wasm-ld beside clang (where LLVM installs it) or on PATH.
bool wasmLinkerNear(const std::string& clang) {
    // `parentDir` of the clang path gives its bin directory. PATH is the fallback.
    return platform::lookPath(support::parentDir(clang) + "/wasm-ld").has_value() ||
           platform::lookPath("wasm-ld").has_value();
}

// clang compiles the .ll file straight to a native program, linking `printf` from the C library.
TEST(FlowEmitLLVM, PrintfVariantCompilesAndRunsBeforeAndAfterOptimizing) {
    const std::optional<std::string> clang = findClang();
    if (!clang) GTEST_SKIP() << "no clang 15 or later";
    const flow::Module module = programModule();
    const auto [optimized, optimizeError] = flow::Optimize(module);
    ASSERT_EQ(optimizeError, "");
    // As in the Go test, the optimizer must change the module so the second variant is a different
    // program.
    ASSERT_NE(optimized, module) << "the optimizer should have folded something";
    const std::pair<const char*, const flow::Module*> variants[] = {{"as built", &module}, {"optimized", &optimized}};
    for (const auto& [name, variant] : variants) {
        const auto [text, error] = flow::EmitLLVM(false, *variant);
        ASSERT_EQ(error, "") << name;
        support::TempDir dir("velora-llvm-");
        support::writeFile(dir.path() + "/program.ll", text);
        const platform::ProcessResult built = run(*clang, {"-o", "prog", "program.ll"}, dir.path());
        ASSERT_EQ(built.exitStatus, 0) << name << ": " << built.err << "\n" << text;
        const platform::ProcessResult ran = run(dir.path() + "/prog", {}, dir.path());
        EXPECT_EQ(ran.exitStatus, 0) << name << ": " << ran.err;
        EXPECT_EQ(ran.out, kProgramOutput) << name;
    }
}

// The host side of the runtime-call variant: the four functions, then vr_main. An i64
// reaches JavaScript as a BigInt.
constexpr const char* kHost =
    "const fs = require('fs');\n"
    "let out = '';\n"
    "const env = {\n"
    "  vr_print_int: (n) => { out += n.toString(); },\n"
    "  vr_print_bool: (b) => { out += b ? 'true' : 'false'; },\n"
    "  vr_space: () => { out += ' '; },\n"
    "  vr_newline: () => { out += '\\n'; },\n"
    "};\n"
    "WebAssembly.instantiate(fs.readFileSync(process.argv[2]), { env }).then(({ instance }) => {\n"
    "  instance.exports.vr_main();\n"
    "  process.stdout.write(out);\n"
    "});\n";

// Only the module as built is run here, not the optimized one. The test needs clang, wasm-ld and
// node, and skips if any is missing.
TEST(FlowEmitLLVM, RuntimeCallVariantRunsAsWebAssemblyUnderNode) {
    const std::optional<std::string> clang = findClang();
    if (!clang || !wasmLinkerNear(*clang)) GTEST_SKIP() << "no clang 15 or later with wasm-ld";
    const std::optional<std::string> node = platform::lookPath("node");
    if (!node) GTEST_SKIP() << "node is not on PATH";
    const auto [text, error] = flow::EmitLLVM(true, programModule());
    ASSERT_EQ(error, "");
    support::TempDir dir("velora-wasm-");
    support::writeFile(dir.path() + "/program.ll", text);
    support::writeFile(dir.path() + "/host.js", kHost);
    // `-nostdlib` links no C library, `--no-entry` drops the need for a start function, and
    // `--export` keeps `vr_main` callable from the host. `--allow-undefined` leaves the four `vr_`
    // functions as imports, which wasm-ld takes from the `env` module by default, the object the
    // host script supplies.
    const platform::ProcessResult built =
        run(*clang,
            {"--target=wasm32", "-nostdlib", "-Wl,--no-entry", "-Wl,--export=vr_main", "-Wl,--allow-undefined", "-o",
             "m.wasm", "program.ll"},
            dir.path());
    ASSERT_EQ(built.exitStatus, 0) << built.err << "\n" << text;
    // The host script reads the module path from `process.argv[2]`, so `m.wasm` must follow
    // `host.js`.
    const platform::ProcessResult ran = run(*node, {"host.js", "m.wasm"}, dir.path());
    EXPECT_EQ(ran.exitStatus, 0) << ran.err;
    // The host builds the same text through its four callbacks, so it must match the native output
    // exactly.
    EXPECT_EQ(ran.out, kProgramOutput);
}

}  // namespace
