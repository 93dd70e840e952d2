// Deeply nested programs through the real binary: every construct nested 100,000
// levels deep is parsed, checked and reported like a shallow one, and nesting beyond
// the parser's limit is one E002 error at the token that goes too deep. No command
// crashes and none leaves a temporary folder behind.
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
// AddressSanitizer cannot follow an exception that unwinds more than 64 MiB of stack
// (its frames are several times larger), so the sanitizer build nests less deeply.
constexpr bool kSanitized = true;
constexpr int kDeep = 10000;
#else
constexpr bool kSanitized = false;
constexpr int kDeep = 100000;
#endif

class DeepInput : public ::testing::Test {
protected:
    support::TempDir temp{"velora-cli-"};
    std::string project() const { return temp.path() + "/p"; }
    std::string scratch() const { return temp.path() + "/tmp"; }

    void SetUp() override { support::makeDirs(scratch()); }
    void TearDown() override {
        EXPECT_TRUE(support::listDir(scratch()).empty()) << "a temporary folder was left behind";
    }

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
        {"types", head + "    let x: " + repeat("[]", n) + "int = zz\n}\n", 6},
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
    EXPECT_EQ(result.out, expected.out);
    EXPECT_EQ(result.err, "");
}

TEST_F(DeepInput, NestingBeyondTheLimitIsOneErrorAtTheTokenThatGoesTooDeep) {
    if (kSanitized) GTEST_SKIP() << "the error unwinds more stack than AddressSanitizer follows";
    const std::string limit = "aninhamento profundo demais (limite de 500000 níveis)";
    struct Case {
        const char* name;
        std::string source;
        std::string position;
        std::string found;
    };
    const std::vector<Case> cases = {
        {"parentheses", "fn main() {\n    let x = " + repeat("(", 600000) + "1" + repeat(")", 600000) + "\n}\n",
         "2:500012", "("},
        {"sum", "fn main() {\n    let x = 1" + repeat(" + 1", 600000) + "\n}\n", "2:2000005", "1"},
        {"if blocks", "fn main() {\n" + repeat("if true {\n", 300000) + repeat("}\n", 300000) + "}\n",
         "250001:4", "true"},
        {"types", "fn main() {\n    let x: " + repeat("[]", 600000) + "int = []\n}\n", "2:1000010", "["},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* command : {"check", "ast"}) {
            const auto result = run({command}, c.source);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, "Velora: " + project() + "/main.vel:" + c.position + ": E002 " + limit +
                                      " (encontrado \"" + c.found + "\")\n");
        }
    }
}

// The JSON of a deep tree grows with the square of its depth (here far more than any
// disk holds), and Ctrl+C still ends it at once.
TEST_F(DeepInput, InterruptStopsTheTreeOfADeepProgram) {
    writeTree(project(), {{"main.vel", "fn main() {\n    let x = " + repeat("-", kDeep) + "1\n}\n"}});
    const std::string log = temp.path() + "/ast.log";
    const std::string out = temp.path() + "/ast.json";
    clitest::RunningVelora ast(project(), {"TMPDIR=" + scratch()}, log, "ast", out);
    // Interrupted once the tree is being written.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sizeOf(out) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto start = std::chrono::steady_clock::now();
    const int status = ast.stop(SIGINT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(support::readFile(log), "Velora: signal: interrupt\n");
}

TEST_F(DeepInput, LongChainsAndDeepParenthesesBuildAndRun) {
    if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH";
    const std::string source = "fn main() {\n    let x = " + repeat("(", 20000) + "1" + repeat(")", 20000) +
                               "\n    let y = 1" + repeat(" + 1", 17999) + "\n    print(x + y)\n}\n";
    const auto result = run({"run"}, source);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "18001\n");
}

}  // namespace
