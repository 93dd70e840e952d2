// Deeply nested programs through the real binary: every construct nested thousands of
// levels deep is parsed, checked and reported like a shallow one, nesting beyond the
// parser's limit is one E002 error at the token that goes too deep, and the deepest
// programs the limit lets through build with Go. No command crashes and none leaves a
// temporary folder behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli_harness.h"
#include "platform/process.h"
#include "running_velora.h"
#include "support/files.h"

namespace {

using clitest::velora;
using clitest::writeTree;

off_t sizeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : 0;
}

std::string repeat(std::string_view text, int times) {
    std::string out;
    out.reserve(text.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
// Deep, and within the nesting limit for every construct (the deepest costs three
// levels per nesting); types have a limit of their own.
constexpr int kDeep = 3000;
constexpr int kDeepType = 900;

class DeepInput : public ::testing::Test {
protected:
    support::TempDir temp{"velora-cli-"};
    std::string project() const { return temp.path() + "/p"; }
    std::string scratch() const { return temp.path() + "/tmp"; }

    // scratch() is passed as TMPDIR to each velora run, and TearDown requires it to be empty
    // again.
    void SetUp() override { support::makeDirs(scratch()); }
    void TearDown() override {
        EXPECT_TRUE(support::listDir(scratch()).empty()) << "a temporary folder was left behind";
    }

    // main.vel is rewritten on each call, so one fixture can run many programs in turn.
    clitest::Outcome run(const std::vector<std::string>& args, const std::string& main) {
        writeTree(project(), {{"main.vel", main}});
        return velora(args, project(), {"TMPDIR=" + scratch()});
    }
};

struct DeepCase {
    const char* name;
    std::string source;  // `zz`, undeclared, stands at the innermost level
    int line;            // the line of zz
};

std::vector<DeepCase> deepCases(int n) {
    const std::string head = "fn f(x: int) -> int {\n    return x\n}\nfn main() {\n    let a = [0]\n";
    const auto let = [&](const std::string& value) { return head + "    let x = " + value + "\n}\n"; };
    return {
        {"parentheses", let(repeat("(", n) + "zz" + repeat(")", n)), 6},
        {"unary minus", let(repeat("-", n) + "zz"), 6},
        {"negation", let(repeat("!", n) + "zz"), 6},
        {"lists", let(repeat("[", n) + "zz" + repeat("]", n)), 6},
        {"maps", let(repeat("{1: ", n) + "zz" + repeat("}", n)), 6},
        {"calls", let(repeat("f(", n) + "zz" + repeat(")", n)), 6},
        {"indexes", let(repeat("a[", n) + "zz" + repeat("]", n)), 6},
        {"members", let("zz" + repeat(".b", n)), 6},
        {"sum", let(repeat("1 + ", n) + "zz"), 6},
        {"product of sums", let(repeat("(1 + ", n) + "zz" + repeat(") * 2", n)), 6},
        {"types", head + "    let x: " + repeat("[]", std::min(n, kDeepType)) + "int = zz\n}\n", 6},
        {"if blocks", head + repeat("if true {\n", n) + "print(zz)\n" + repeat("}\n", n) + "}\n", 6 + n},
        {"while blocks", head + repeat("while true {\n", n) + "print(zz)\n" + repeat("}\n", n) + "}\n", 6 + n},
        {"for blocks", head + repeat("for i in a {\n", n) + "print(zz)\n" + repeat("}\n", n) + "}\n", 6 + n},
        {"else if chain", head + "    " + repeat("if a[0] == 1 { print(1) } else ", n) + "if true { print(zz) }\n}\n", 6},
    };
}

TEST_F(DeepInput, EveryConstructNestedDeeplyIsCheckedToItsInnermostLevel) {
    for (const DeepCase& c : deepCases(kDeep)) {
        SCOPED_TRACE(c.name);
        const auto result = run({"check"}, c.source);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "Velora: " + project() + "/main.vel:" + std::to_string(c.line) +
                                  ": E003 identificador não declarado: zz\n");
    }
}

TEST_F(DeepInput, DiagnoseDescribesAnErrorAtTheBottomOfDeepBlocks) {
    // Index 11 counts from zero through the list above, and the assertion that follows guards that
    // choice if the list is reordered.
    const DeepCase deep = deepCases(kDeep)[11];
    ASSERT_STREQ(deep.name, "if blocks");
    const auto result = run({"diagnose"}, deep.source);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "{\"code\":\"E003\",\"severity\":\"error\",\"file\":\"" + project() +
                              "/main.vel\",\"line\":" + std::to_string(deep.line) +
                              ",\"message\":\"identificador não declarado: zz\"}\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(DeepInput, ParenthesesLeaveNoTraceInTheTree) {
    const std::string plain = "fn main() {\n    let x = 1 + 2\n}\n";
    const std::string nested =
        "fn main() {\n    let x = " + repeat("(", kDeep) + "1 + " + repeat("(", kDeep) + "2" + repeat(")", 2 * kDeep) + "\n}\n";
    const auto expected = run({"ast"}, plain);
    ASSERT_EQ(expected.status, 0);
    const auto result = run({"ast"}, nested);
    EXPECT_EQ(result.status, 0);
    // The tree of the deeply parenthesised sum must equal that of the plain `1 + 2`, so
    // parentheses add no nodes.
    EXPECT_EQ(result.out, expected.out);
    EXPECT_EQ(result.err, "");
}

TEST_F(DeepInput, NestingBeyondTheLimitIsOneErrorAtTheTokenThatGoesTooDeep) {
    const std::string limit = "E002 aninhamento profundo demais (limite de 10000 níveis)";
    struct Case {
        const char* name;
        std::string source;
        std::string error;  // after the path
    };
    const std::vector<Case> cases = {
        {"parentheses", "fn main() {\n    let x = " + repeat("(", 12000) + "1" + repeat(")", 12000) + "\n}\n",
         ":2:10012: " + limit + " (encontrado \"(\")"},
        {"sum", "fn main() {\n    let x = 1" + repeat(" + 1", 12000) + "\n}\n",
         ":2:40005: " + limit + " (encontrado \"1\")"},
        {"if blocks", "fn main() {\n" + repeat("if true {\n", 6000) + repeat("}\n", 6000) + "}\n",
         ":5001:4: " + limit + " (encontrado \"true\")"},
        {"types", "fn main() {\n    let x: " + repeat("[]", 1200) + "int = []\n}\n",
         ":2:2012: E002 tipo aninhado profundo demais (limite de 1000 níveis) (encontrado \"[\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* command : {"check", "ast", "diagnose"}) {
            const auto result = run({command}, c.source);
            EXPECT_EQ(result.status, 1);
            // diagnose reports the error as JSON on stdout, so only its code is checked, not the
            // exact text.
            if (std::string(command) == "diagnose") {
                EXPECT_NE(result.out.find("\"code\":\"E002\""), std::string::npos) << result.out;
                continue;
            }
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, "Velora: " + project() + "/main.vel" + c.error + "\n");
        }
    }
}

// The deepest program of each kind that the limit lets through is one every later
// stage takes, Go's formatter and compiler included: it builds.
TEST_F(DeepInput, TheDeepestProgramsTheLimitAllowsBuild) {
    if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH";
    const std::string f = "fn f(x: int) -> int {\n    return x\n}\n";
    const auto main = [](const std::string& body) {
        return "fn main() {\n    let a = [0]\n" + body + "    print(a[0])\n}\n";
    };
    struct Case {
        const char* name;
        std::string deepest;  // one level more is refused
        std::string deeper;
    };
    const auto blocks = [&](const char* open, int n) {
        return main(repeat(open, n) + "print(a[0])\n" + repeat("}\n", n));
    };
    const auto let = [&](const std::string& value) { return f + main("    print(" + value + ")\n"); };
    // In each pair the deeper program adds one more level of nesting to the deepest that still
    // passes.
    const std::vector<Case> cases = {
        {"if blocks", blocks("if true {\n", 4997), blocks("if true {\n", 4998)},
        {"while blocks", blocks("while a[0] > 0 {\n", 3331), blocks("while a[0] > 0 {\n", 3332)},
        {"sum", let("1" + repeat(" + 1", 9995)), let("1" + repeat(" + 1", 9996))},
        {"unary minus", let(repeat("-", 9996) + "1"), let(repeat("-", 9997) + "1")},
        {"calls", let(repeat("f(", 4998) + "1" + repeat(")", 4998)), let(repeat("f(", 4999) + "1" + repeat(")", 4999))},
        {"indexes", let(repeat("a[", 4998) + "0" + repeat("]", 4998)), let(repeat("a[", 4999) + "0" + repeat("]", 4999))},
        {"types", "fn g(x: " + repeat("[]", 999) + "int) -> int {\n    return len(x)\n}\n" + main("    print(1)\n"),
         "fn g(x: " + repeat("[]", 1000) + "int) -> int {\n    return len(x)\n}\n" + main("    print(1)\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto deepest = run({"check"}, c.deepest);
        EXPECT_EQ(deepest.status, 0) << deepest.err.substr(0, 300);
        EXPECT_EQ(deepest.out, "Verificação concluída.\n");
        const auto deeper = run({"check"}, c.deeper);
        EXPECT_EQ(deeper.status, 1);
        EXPECT_NE(deeper.err.find(": E002 "), std::string::npos) << deeper.err.substr(0, 300);
        EXPECT_NE(deeper.err.find("profundo demais"), std::string::npos) << deeper.err.substr(0, 300);
    }
}

// The JSON of a deep tree grows with the square of its depth (here far more than any
// disk holds), and Ctrl+C still ends it at once.
TEST_F(DeepInput, InterruptStopsTheTreeOfADeepProgram) {
    // A long run of unary minus yields a tree whose JSON grows with the square of the depth.
    writeTree(project(), {{"main.vel", "fn main() {\n    let x = " + repeat("-", kDeep) + "1\n}\n"}});
    const std::string log = temp.path() + "/ast.log";
    const std::string out = temp.path() + "/ast.json";
    clitest::RunningVelora ast(project(), {"TMPDIR=" + scratch()}, log, "ast", out);
    // Interrupted once the tree is being written.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waiting until the output file has bytes in it makes the signal land while the tree is being
    // written.
    while (sizeOf(out) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto start = std::chrono::steady_clock::now();
    const int status = ast.stop(SIGINT);
    // The process must end within 5 seconds of the signal, instead of finishing the huge output
    // first.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    // The interruption is reported on stderr as velora's own error line, and it exits with status
    // 1.
    EXPECT_EQ(support::readFile(log), "Velora: signal: interrupt\n");
}

TEST_F(DeepInput, LongChainsAndDeepParenthesesBuildAndRun) {
    if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH";
    const std::string source = "fn main() {\n    let x = " + repeat("(", 9000) + "1" + repeat(")", 9000) +
                               "\n    let y = 1" + repeat(" + 1", 8999) + "\n    print(x + y)\n}\n";
    const auto result = run({"run"}, source);
    EXPECT_EQ(result.status, 0) << result.err;
    // x is 1 after the parentheses and y is 1 plus 8999 ones, that is 9000, so the program prints
    // 9001.
    EXPECT_EQ(result.out, "9001\n");
}

}  // namespace
