// velora at the edges of memory: formatting a program nested hundreds of thousands of
// levels deep takes memory and output in proportion to its size; under a limit on
// the address space the nesting limit shrinks with the stack granted and says so;
// memory running out ends the command with one message, status 1 and no temporary
// folder left behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_harness.h"
#include "support/files.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers reserve terabytes of address space for their shadow memory.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

std::string repeat(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

struct Limited {
    int status = -1;
    std::string out;
    std::string err;
    long peakKb = 0;  // largest resident set of velora and anything it started
};

class ResourceLimits : public ::testing::Test {
protected:
    support::TempDir temp{"velora-cli-"};
    std::string project() const { return temp.path() + "/p"; }
    std::string scratch() const { return temp.path() + "/tmp"; }

    void SetUp() override {
        if (kSanitized) GTEST_SKIP() << "the sanitizers cannot run under an address-space limit";
        support::makeDirs(scratch());
    }
    void TearDown() override {
        if (support::isDirectory(scratch())) {
            EXPECT_TRUE(support::listDir(scratch()).empty()) << "a temporary folder was left behind";
        }
    }

    // velora with `args` in the project, its address space limited to `limitBytes`
    // (0: no limit), its output in files; the peak memory from the kernel's count.
    Limited run(const std::vector<std::string>& args, rlim_t limitBytes = 0) {
        const std::string out = temp.path() + "/out.txt";
        const std::string err = temp.path() + "/err.txt";
        std::vector<std::string> words = {VELORA_BIN};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const std::string tmpdir = scratch();
        const std::string dir = project();
        const pid_t child = ::fork();
        if (child == 0) {
            // Only calls that are safe between fork and exec.
            if (::chdir(dir.c_str()) != 0) ::_exit(126);
            ::setenv("TMPDIR", tmpdir.c_str(), 1);
            const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(outFd, 1);
            ::dup2(errFd, 2);
            if (limitBytes != 0) {
                const rlimit limit{limitBytes, limitBytes};
                ::setrlimit(RLIMIT_AS, &limit);
            }
            ::execv(VELORA_BIN, argv.data());
            ::_exit(127);
        }
        Limited result;
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.peakKb = usage.ru_maxrss;
        result.out = support::readFile(out);
        result.err = support::readFile(err);
        return result;
    }

    void writeMain(const std::string& text) { clitest::writeTree(project(), {{"main.vel", text}}); }
};

TEST_F(ResourceLimits, FormattingADeepProgramTakesMemoryAndOutputInProportion) {
    const int levels = 200000;
    writeMain("fn main() {\n" + repeat("if true {\n", levels) + repeat("}\n", levels) + "}\n");
    const auto checked = run({"fmt", "--check"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.err, "Velora: 1 arquivo(s) precisam de formatação\n");
    EXPECT_LT(checked.peakKb, 100 * 1024) << "kB";

    const auto formatted = run({"fmt"});
    EXPECT_EQ(formatted.status, 0) << formatted.err;
    EXPECT_LT(formatted.peakKb, 100 * 1024) << "kB";
    // Lines deeper than 32 levels stand at 32: at most 128 spaces of indentation each.
    const std::string text = support::readFile(project() + "/main.vel");
    EXPECT_LT(text.size(), std::size_t{2 * levels + 2} * (128 + 10));
    EXPECT_NE(text.find("\n" + repeat("    ", 31) + "if true {\n" + repeat("    ", 32) + "if true {\n" +
                        repeat("    ", 32) + "if true {\n"),
              std::string::npos);
    // Formatting the result changes nothing.
    const auto again = run({"fmt", "--check"});
    EXPECT_EQ(again.status, 0) << again.err;
}

TEST_F(ResourceLimits, UnderAnAddressSpaceLimitTheNestingLimitFollowsTheStackGranted) {
    writeMain("fn main() {\n" + repeat("if true {\n", 6000) + repeat("}\n", 6000) + "}\n");
    struct Case {
        rlim_t limit;
        std::string error;
    };
    const Case cases[] = {
        {0, ":5001:4: E002 aninhamento profundo demais (limite de 10000 níveis)"},
        {rlim_t{1000} << 20, ":2501:4: E002 aninhamento profundo demais (limite de 5000 níveis)"},
        {rlim_t{300} << 20, ":626:4: E002 aninhamento profundo demais (limite de 1250 níveis)"},
    };
    for (const Case& c : cases) {
        const auto result = run({"check"}, c.limit);
        EXPECT_EQ(result.status, 1) << c.limit;
        EXPECT_EQ(result.err, "Velora: " + project() + "/main.vel" + c.error + " (encontrado \"true\")\n") << c.limit;
    }
}

TEST_F(ResourceLimits, MemoryRunningOutIsOneMessageAndStatusOne) {
    // About 30 MB of source, far more than 600 MB of address space lets velora hold
    // in its trees.
    std::string source = "fn main() {\n";
    for (int i = 0; i < 300000; ++i) {
        const std::string n = std::to_string(i);
        source += "    let x" + n + " = [" + n + ", " + n + ", " + n + ", " + n + ", " + n + ", " + n + ", " + n +
                  ", " + n + "]\n    print(len(x" + n + "))\n";
    }
    writeMain(source + "}\n");
    for (const char* command : {"check", "ir"}) {
        std::vector<std::string> args = {command};
        if (args[0] == "ir") args.push_back("--cfg");
        const auto result = run(args, rlim_t{600} << 20);
        EXPECT_EQ(result.status, 1) << command;
        EXPECT_EQ(result.out, "") << command;
        EXPECT_EQ(result.err, "Velora: memória insuficiente\n") << command;
    }
}

}  // namespace
