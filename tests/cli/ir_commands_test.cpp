// The experimental IR commands: ir [--cfg|--optimized], diagnose --ir and the --ir
// forms of build, check and run.
#include <gtest/gtest.h>

#include "cli_harness.h"
#include "flow/flow.h"
#include "platform/process.h"
#include "support/files.h"
#include "support/text.h"

namespace {

using clitest::velora;
using clitest::writeTree;

// Each test gets its own TMPDIR for velora, so a velora-* folder left behind shows.
class IrCommands : public ::testing::Test {
protected:
    void SetUp() override {
        support::makeDirs(tmp());
        writeTree(work(), {{"basic/main.vel", "fn main() {\n    print(1 + 2)\n}\n"},
                           {"backend/main.vel", "fn main() {\n    print(1)\n}\n"},
                           {"backend/velora.toml", "[build]\ntarget = \"backend\"\n"}});
    }
    void TearDown() override {
        for (const support::DirEntry& entry : support::listDir(tmp())) {
            EXPECT_FALSE(support::hasPrefix(entry.name, "velora-")) << "left behind: " << entry.name;
        }
    }

    support::TempDir temp{"velora-cli-"};
    std::string tmp() const { return temp.path() + "/tmp"; }
    std::string work() const { return temp.path() + "/work"; }
    std::string basic() const { return work() + "/basic"; }
    std::string backend() const { return work() + "/backend"; }

    clitest::Outcome run(const std::vector<std::string>& args, const std::string& dir,
                         const std::string& path = "") {
        std::vector<std::string> env = {"TMPDIR=" + tmp()};
        if (!path.empty()) env.push_back("PATH=" + path);
        return velora(args, dir, env);
    }
};

struct Rejection {
    std::vector<std::string> args;
    std::string project;  // "basic" or "backend"
    std::string err;
};

// Words and targets are checked before any lowering or build, so these fail the same
// way whatever the lowering can do.
TEST_F(IrCommands, WordsAndTargetsAreCheckedFirst) {
    const std::string unexpected = "Velora: argumentos inesperados\n";
    const std::string basicOnly = "Velora: IR2 experimental: somente alvo basic\n";
    const std::string buildBasicOnly = "Velora: IR2 experimental: somente alvo basic; use o comando sem --ir\n";
    const std::vector<Rejection> cases = {
        {{"diagnose", "--cfg"}, "basic", unexpected},
        {{"diagnose", "--ir", "--ir"}, "basic", unexpected},
        {{"ir", "--ir"}, "basic", unexpected},
        {{"ir", "--cfg", "--optimized"}, "basic", unexpected},
        {{"ir", "--optimized", "x"}, "backend", unexpected},
        {{"ir", "--CFG"}, "basic", unexpected},
        {{"build", "--optimize"}, "basic", "Velora: uso: velora build [--ir [--optimize]]\n"},
        {{"build", "--ir", "--cfg"}, "basic", "Velora: uso: velora build [--ir [--optimize]]\n"},
        {{"check", "--ir", "--optimize", "--optimize"}, "basic", "Velora: uso: velora check [--ir [--optimize]]\n"},
        {{"run", "--optimize", "--ir"}, "backend", "Velora: uso: velora run [--ir [--optimize]]\n"},
        {{"ir", "--cfg"}, "backend", basicOnly},
        {{"ir", "--optimized"}, "backend", basicOnly},
        {{"build", "--ir"}, "backend", buildBasicOnly},
        {{"check", "--ir", "--optimize"}, "backend", buildBasicOnly},
        {{"run", "--ir"}, "backend", buildBasicOnly},
    };
    for (const Rejection& c : cases) {
        std::string words;
        for (const std::string& word : c.args) words += word + " ";
        const auto result = run(c.args, work() + "/" + c.project);
        EXPECT_EQ(result.status, 1) << words;
        EXPECT_EQ(result.out, "") << words;
        EXPECT_EQ(result.err, c.err) << words;
    }
    // The project root is looked for before the words.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"ir", "--bad"},
                                                 std::vector<std::string>{"build", "--bad"}}) {
        EXPECT_EQ(run(args, work()).err, "Velora: main.vel não encontrado\n") << args[0];
    }
}

// The target error of diagnose --ir is a diagnostic on standard output, not a failure.
TEST_F(IrCommands, DiagnoseIrReportsTheTargetAsADiagnostic) {
    const auto result = run({"diagnose", "--ir"}, backend());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out,
              "{\"code\":\"E000\",\"severity\":\"error\",\"message\":\"IR2 experimental: somente alvo basic\"}\n");
    EXPECT_EQ(result.err, "");
}

// A lowering error takes the ordinary path for ir and the builds, and is the diagnostic
// of diagnose --ir; a library import has no line, so it is an E000 with the whole text.
TEST_F(IrCommands, LoweringErrorsPassThroughUnchanged) {
    writeTree(work(), {{"lib/main.vel", "import json\n\nfn main() {\n    print(1)\n}\n"},
                       {"top/main.vel", "let x = 1\n\nfn main() {\n    print(x)\n}\n"}});
    const std::string library = work() + "/lib/main.vel: E003 IR2: biblioteca ainda não suportada: json";
    for (const char* word : {"--cfg", "--optimized"}) {
        const auto result = run({"ir", word}, work() + "/lib");
        EXPECT_EQ(result.status, 1) << word;
        EXPECT_EQ(result.out, "") << word;
        EXPECT_EQ(result.err, "Velora: " + library + "\n") << word;
    }
    auto result = run({"diagnose", "--ir"}, work() + "/lib");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "{\"code\":\"E000\",\"severity\":\"error\",\"message\":\"" + library + "\"}\n");

    result = run({"diagnose", "--ir"}, work() + "/top");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "{\"code\":\"E003\",\"severity\":\"error\",\"file\":\"" + work() +
                              "/top/main.vel\",\"line\":1,\"message\":\"IR2: declaração de topo não suportada\"}\n");
    result = run({"diagnose", "--ir"}, basic());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "[]\n");
    EXPECT_EQ(result.err, "");
}

// ir --cfg prints the lowered module in the indented form, ir --optimized the result of
// Optimize on it; both read back as the same module.
TEST_F(IrCommands, CfgAndOptimizedPrintTheIndentedModule) {
    const auto cfg = run({"ir", "--cfg"}, basic());
    ASSERT_EQ(cfg.status, 0) << cfg.err;
    const auto [module, error] = flow::ReadJSON(cfg.out);
    ASSERT_EQ(error, "");
    EXPECT_EQ(cfg.out, flow::WriteJSON(module, true) + "\n");
    ASSERT_EQ(module.Functions.size(), 1u);
    EXPECT_EQ(module.Functions[0].Name, "main.main");

    const auto optimized = run({"ir", "--optimized"}, basic());
    ASSERT_EQ(optimized.status, 0) << optimized.err;
    const auto [expected, optimizeError] = flow::Optimize(module);
    ASSERT_EQ(optimizeError, "");
    EXPECT_EQ(optimized.out, flow::WriteJSON(expected, true) + "\n");
    EXPECT_NE(optimized.out, cfg.out);  // 1 + 2 is folded
}

// ir without a word prints the linear IR of main.vel.
TEST_F(IrCommands, IrWithoutAWordPrintsTheLinearForm) {
    auto result = run({"ir"}, basic());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "{\n  \"Version\": 1,\n  \"Functions\": [\n    {\n      \"Name\": \"main\",\n      \"Params\": null,\n"
              "      \"Return\": \"void\",\n      \"Instructions\": [\n"
              "        {\n          \"Op\": \"const\",\n          \"Result\": {\n            \"ID\": 1,\n"
              "            \"Type\": \"i64\"\n          },\n          \"Literal\": \"1\",\n          \"Line\": 2\n"
              "        },\n"
              "        {\n          \"Op\": \"const\",\n          \"Result\": {\n            \"ID\": 2,\n"
              "            \"Type\": \"i64\"\n          },\n          \"Literal\": \"2\",\n          \"Line\": 2\n"
              "        },\n"
              "        {\n          \"Op\": \"add\",\n          \"Result\": {\n            \"ID\": 3,\n"
              "            \"Type\": \"i64\"\n          },\n          \"Args\": [\n            1,\n            2\n"
              "          ],\n          \"Line\": 2\n        },\n"
              "        {\n          \"Op\": \"print\",\n          \"Args\": [\n            3\n          ],\n"
              "          \"Line\": 2\n        },\n"
              "        {\n          \"Op\": \"ret\",\n          \"Line\": 1\n        }\n"
              "      ]\n    }\n  ]\n}\n");
    // Its errors take the ordinary path; the flow subset does not matter here.
    writeTree(work(), {{"float/main.vel", "fn main() {\n    print(1.5)\n}\n"}});
    result = run({"ir"}, work() + "/float");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Velora: IR experimental: linha 2: literal 1.5 não suportado ou inválido\n");
}

class IrBuilds : public IrCommands {
protected:
    void SetUp() override {
        if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH";
        IrCommands::SetUp();
    }
};

// A lowering failure inside the build removes the temporary folder it was made in
// (TearDown checks); without go nothing is made at all.
TEST_F(IrBuilds, FailuresLeaveNothingBehind) {
    writeTree(work(), {{"top/main.vel", "let x = 1\n\nfn main() {\n    print(x)\n}\n"}});
    const std::string expected = "Velora: " + work() + "/top/main.vel:1: E003 IR2: declaração de topo não suportada\n";
    for (const char* command : {"build", "check", "run"}) {
        const auto result = run({command, "--ir", "--optimize"}, work() + "/top");
        EXPECT_EQ(result.status, 1) << command;
        EXPECT_EQ(result.out, "") << command;
        EXPECT_EQ(result.err, expected) << command;
    }
    EXPECT_FALSE(support::exists(work() + "/top/build"));
    const auto result = run({"check", "--ir"}, basic(), temp.path());
    EXPECT_EQ(result.err, "Velora: Go 1.23+ não encontrado no PATH; instale o Go e reabra o terminal\n");
}

TEST_F(IrBuilds, CheckBuildAndRunThroughTheFlowModule) {
    auto result = run({"check", "--ir"}, basic());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Verificação concluída.\n");
    EXPECT_FALSE(support::exists(basic() + "/build"));

    for (const bool optimize : {false, true}) {
        std::vector<std::string> words = {"build", "--ir"};
        if (optimize) words.push_back("--optimize");
        result = run(words, basic());
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "Compilado: " + basic() + "/build/basic.exe\n");
        EXPECT_TRUE(support::exists(basic() + "/build/basic.exe"));
        support::removeAll(basic() + "/build");

        words[0] = "run";
        result = run(words, basic());
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "3\n");
        EXPECT_EQ(result.err, "");
    }
}

}  // namespace
