#include <gtest/gtest.h>

#include "cli_harness.h"
#include "platform/process.h"
#include "support/files.h"
#include "support/text.h"

namespace {

// Every example program of the language guide (docs/exemplos/<name>.vel) runs with
// `velora run` and prints exactly <name>.out, so the guide cannot drift from the
// toolchain.
TEST(GuideExamples, RunAndPrintTheirExpectedOutput) {
    if (!platform::lookPath("go")) {
        GTEST_SKIP() << "go is not on PATH";
    }
    const std::string examples = std::string(VELORA_SOURCE_DIR) + "/docs/exemplos";
    int count = 0;
    for (const support::DirEntry& entry : support::listDir(examples)) {
        if (!support::hasSuffix(entry.name, ".vel")) continue;
        ++count;
        const std::string name = entry.name.substr(0, entry.name.size() - 4);
        support::TempDir project("velora-cli-");
        support::writeFile(project.path() + "/main.vel", support::readFile(examples + "/" + entry.name));
        const auto result = clitest::velora({"run"}, project.path());
        EXPECT_EQ(result.status, 0) << name << ": " << result.err;
        EXPECT_EQ(result.out, support::readFile(examples + "/" + name + ".out")) << name;
    }
    EXPECT_GT(count, 0);
}

}  // namespace
