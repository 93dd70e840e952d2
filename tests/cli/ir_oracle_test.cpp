// Three-way oracle of the flow module path: every program of tests/fixtures/ir_oracle
// (one project per folder) and every guide example that fits the flow subset must
// print the same bytes and end with the same status through `velora run` (the Go
// translation), `run --ir` and `run --ir --optimize`; its `ir --cfg` module must read
// back and verify, and `ir --optimized` must verify and never hold more instructions.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli_harness.h"
#include "flow/flow.h"
#include "platform/process.h"
#include "support/files.h"
#include "support/text.h"

namespace {

const std::string kFixtures = std::string(VELORA_SOURCE_DIR) + "/tests/fixtures/ir_oracle";
const std::string kGuide = std::string(VELORA_SOURCE_DIR) + "/docs/exemplos";
// The guide's examples inside the flow subset (registros adds to a field of self with
// +=, which the flow lowering rejects).
const std::vector<std::string> kGuideExamples = {"basico", "genericos"};
constexpr std::string_view kGuidePrefix = "guia_";

std::vector<std::string> programNames() {
    std::vector<std::string> names;
    for (const support::DirEntry& entry : support::listDir(kFixtures)) {
        if (entry.kind == support::WalkEntry::Kind::Directory) names.push_back(entry.name);
    }
    for (const std::string& example : kGuideExamples) names.push_back(std::string(kGuidePrefix) + example);
    return names;
}

// Copies the program into `project`, so that builds never write into the sources.
void copyProgram(const std::string& name, const std::string& project) {
    if (support::hasPrefix(name, kGuidePrefix)) {
        const std::string example = name.substr(kGuidePrefix.size());
        support::writeFile(project + "/main.vel", support::readFile(kGuide + "/" + example + ".vel"));
        return;
    }
    const std::string from = kFixtures + "/" + name;
    for (const support::WalkEntry& entry : support::walkSorted(from)) {
        const std::string to = project + entry.path.substr(from.size());
        if (entry.kind == support::WalkEntry::Kind::Directory) {
            support::makeDirs(to);
        } else {
            support::writeFile(to, support::readFile(entry.path));
        }
    }
}

std::size_t instructionCount(const flow::Module& module) {
    std::size_t count = 0;
    for (const flow::Function& function : module.Functions) {
        for (const flow::Block& block : function.Blocks) count += block.Code.size();
    }
    return count;
}

class IrOracle : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH";
        copyProgram(GetParam(), project.path());
    }

    clitest::Outcome velora(const std::vector<std::string>& args) {
        return clitest::velora(args, project.path(), {}, 300);
    }

    // The module a form of `ir` prints, read back and verified.
    flow::Module printedModule(const std::string& word) {
        const auto printed = velora({"ir", word});
        EXPECT_EQ(printed.status, 0) << "ir " << word << ": " << printed.err;
        const auto [module, error] = flow::ReadJSON(printed.out);
        EXPECT_EQ(error, "") << "ir " << word;
        EXPECT_EQ(flow::Verify(module), "") << "ir " << word;
        return module;
    }

    support::TempDir project{"velora-oracle-"};
};

TEST_P(IrOracle, FlowPathsAgreeWithTheGoTranslation) {
    const auto translated = velora({"run"});
    ASSERT_NE(translated.status, 124) << "velora run did not finish";
    for (const std::vector<std::string>& words : {std::vector<std::string>{"run", "--ir"},
                                                  std::vector<std::string>{"run", "--ir", "--optimize"}}) {
        const std::string command = words.size() == 2 ? "run --ir" : "run --ir --optimize";
        const auto lowered = velora(words);
        EXPECT_EQ(lowered.out, translated.out) << command << "\n" << lowered.err;
        EXPECT_EQ(lowered.status, translated.status) << command << "\n" << lowered.err;
    }
    const flow::Module cfg = printedModule("--cfg");
    const flow::Module optimized = printedModule("--optimized");
    EXPECT_LE(instructionCount(optimized), instructionCount(cfg));
}

INSTANTIATE_TEST_SUITE_P(Programs, IrOracle, ::testing::ValuesIn(programNames()),
                         [](const ::testing::TestParamInfo<std::string>& program) { return program.param; });

}  // namespace
