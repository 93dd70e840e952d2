// Source names that are FIFOs, devices or sockets: every command that reads sources
// refuses them at once with the same message instead of waiting for a writer forever.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_harness.h"
#include "special_files.h"
#include "platform/process.h"
#include "support/files.h"
#include "support/text.h"

namespace {

using clitest::writeTree;

clitest::Outcome veloraWithin(const std::vector<std::string>& args, const std::string& workDir,
                              const std::vector<std::string>& env) {
    return clitest::velora(args, workDir, env, /*limitSeconds=*/10);
}

using testing_support::makeSocket;

class SpecialFiles : public ::testing::Test {
protected:
    void SetUp() override { support::makeDirs(tmp()); }
    void TearDown() override {
        // check and diagnose work in temporary folders of their own, which must be gone.
        std::vector<std::string> left;
        for (const support::DirEntry& entry : support::listDir(tmp())) {
            if (support::hasPrefix(entry.name, "velora-")) left.push_back(entry.name);
        }
        EXPECT_EQ(left, std::vector<std::string>{});
    }

    support::TempDir temp{"velora-cli-"};
    std::string tmp() const { return temp.path() + "/tmp"; }
    std::string project() const { return temp.path() + "/p"; }
    std::vector<std::string> env() const { return {"TMPDIR=" + tmp()}; }

    // The command's outcome when `path` (below the project) is the file it meets first.
    void expectRefused(const std::vector<std::string>& args, const std::string& path, const std::string& label) {
        const auto result = veloraWithin(args, project(), env());
        EXPECT_EQ(result.status, 1) << label;
        const std::string message = "arquivo não regular: " + path;
        if (args.front() == "diagnose") {
            // diagnose reports every error as JSON on standard output.
            EXPECT_EQ(result.out, "{\"code\":\"E000\",\"severity\":\"error\",\"message\":\"" + message + "\"}\n")
                << label;
            EXPECT_EQ(result.err, "") << label;
        } else {
            EXPECT_EQ(result.out, "") << label;
            EXPECT_EQ(result.err, "Velora: " + message + "\n") << label;
        }
    }
};

TEST_F(SpecialFiles, EntryFileThatIsNotRegularIsRefusedByEveryCommand) {
    std::vector<std::vector<std::string>> commands = {{"tokens"}, {"ast"}, {"diagnose"}, {"lint"}, {"fmt"},
                                                      {"fmt", "--check"}};
    if (platform::lookPath("go")) commands.push_back({"check"});  // check first needs go
    const std::string entry = project() + "/main.vel";
    const struct {
        const char* kind;
        bool isLink;
        void (*make)(const std::string& path);
    } kinds[] = {
        {"fifo", false, [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"socket", false, [](const std::string& path) { makeSocket(path); }},
        {"link to a device", true,
         [](const std::string& path) { ASSERT_EQ(::symlink("/dev/null", path.c_str()), 0); }},
    };
    support::makeDirs(project());
    for (const auto& kind : kinds) {
        kind.make(entry);
        for (const auto& args : commands) {
            std::string label = kind.kind;
            for (const std::string& word : args) label += " " + word;
            if (kind.isLink && args.front() == "lint") {
                // lint passes over links without looking at what they name.
                const auto result = veloraWithin(args, project(), env());
                EXPECT_EQ(result.status, 0) << label;
                EXPECT_EQ(result.out, "[]\n") << label;
                continue;
            }
            expectRefused(args, entry, label);
        }
        ASSERT_EQ(::unlink(entry.c_str()), 0);
    }
}

TEST_F(SpecialFiles, FifoAmongModuleAndTestSourcesIsRefused) {
    writeTree(project(), {{"main.vel", "import app.util\n\nfn main() {\n    print(util.dobro(2))\n}\n"},
                          {"src/util/a.vel", "module util\n\npub fn dobro(x: int) -> int {\n    return x * 2\n}\n"}});
    const std::string moduleFifo = project() + "/src/util/b.vel";
    ASSERT_EQ(::mkfifo(moduleFifo.c_str(), 0644), 0);
    expectRefused({"diagnose"}, moduleFifo, "module file, diagnose");
    expectRefused({"lint"}, moduleFifo, "module file, lint");
    expectRefused({"fmt"}, moduleFifo, "module file, fmt");
    if (platform::lookPath("go")) expectRefused({"check"}, moduleFifo, "module file, check");
    ASSERT_EQ(::unlink(moduleFifo.c_str()), 0);

    // lint walks the whole project; fmt reads tests too.
    const std::string testFifo = project() + "/tests/x_test.vel";
    support::makeDirs(project() + "/tests");
    ASSERT_EQ(::mkfifo(testFifo.c_str(), 0644), 0);
    expectRefused({"lint"}, testFifo, "test file, lint");
    expectRefused({"fmt"}, testFifo, "test file, fmt");
}

}  // namespace
