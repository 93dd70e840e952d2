#include "gogen/gotool.h"

#include <gtest/gtest.h>

#include "platform/host.h"
#include "platform/process.h"
#include "scoped_env.h"
#include "support/error.h"
#include "support/files.h"

namespace {

using testing_support::ScopedEnv;

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const support::Error& e) {
        return std::string(e.text());
    }
    return "<no error>";
}

#define REQUIRE_GO()                                                         \
    do {                                                                     \
        if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH"; \
    } while (false)

TEST(GoTool, BuildEnvironmentOrder) {
    EXPECT_EQ(compiler::goBuildEnv("windows", "amd64"),
              (std::vector<std::string>{"GOWORK=off", "GOTOOLCHAIN=local", "GOOS=windows", "GOARCH=amd64",
                                        "CGO_ENABLED=0"}));
    EXPECT_EQ(compiler::goBuildEnv("js", "wasm"),
              (std::vector<std::string>{"GOWORK=off", "GOTOOLCHAIN=local", "GOOS=js", "GOARCH=wasm",
                                        "CGO_ENABLED=0"}));
    // Built programs must run where they were built.
    EXPECT_EQ(compiler::targetOS(), platform::hostOS());
    EXPECT_EQ(compiler::targetArch(), platform::hostArch());
}

TEST(GoTool, MissingGoIsReportedWithTheInstallHint) {
    ScopedEnv path("PATH", std::string("/nonexistent-velora"));
    EXPECT_EQ(errorOf([] { compiler::requireGo(); }),
              "Go 1.23+ não encontrado no PATH; instale o Go e reabra o terminal");
}

TEST(GoTool, RequireGoAndRoot) {
    REQUIRE_GO();
    EXPECT_EQ(compiler::requireGo(), platform::lookPath("go"));
    const std::string root = compiler::goRoot();
    EXPECT_EQ(root.front(), '/');
    EXPECT_NE(root.back(), '\n');
    EXPECT_TRUE(support::isDirectory(root + "/src/go/format")) << root;
}

// Expected texts are what gofmt (and go/format.Source) produce for the same input.
TEST(GoTool, FormatGoGivesTheCanonicalText) {
    REQUIRE_GO();
    const char* messy =
        "package main\n"
        "import \"fmt\"\n"
        "import \"os\"\n"
        "func main(){\n"
        "x:=[]int{1,2,\n"
        "3}\n"
        "  if len(os.Args)>1 {fmt.Println(x)}   // note\n"
        "type T struct{A int\n"
        "LongName string}\n"
        "_ = T{}\n"
        "}\n";
    const char* canonical =
        "package main\n"
        "\n"
        "import \"fmt\"\n"
        "import \"os\"\n"
        "\n"
        "func main() {\n"
        "\tx := []int{1, 2,\n"
        "\t\t3}\n"
        "\tif len(os.Args) > 1 {\n"
        "\t\tfmt.Println(x)\n"
        "\t} // note\n"
        "\ttype T struct {\n"
        "\t\tA        int\n"
        "\t\tLongName string\n"
        "\t}\n"
        "\t_ = T{}\n"
        "}\n";
    EXPECT_EQ(compiler::formatGo(messy), canonical);
    EXPECT_EQ(compiler::formatGo(canonical), canonical);
    EXPECT_EQ(compiler::formatGo("package p\n\nvar s = \"\xc3\xa9\\u00e9\"\n"), "package p\n\nvar s = \"\xc3\xa9\\u00e9\"\n");
}

TEST(GoTool, FormatGoRejectsBrokenTextWithGoFormatsMessage) {
    REQUIRE_GO();
    const std::pair<const char*, const char*> cases[] = {
        {"package main\n\nx\n", "3:1: expected declaration, found x"},
        {"package main\nfunc f() {\n\tx := \n}\nfunc g( {\n", "4:1: expected operand, found '}' (and 1 more errors)"},
        {"package main\nvar s = \"abc\n", "2:9: string literal not terminated"},
    };
    for (const auto& [source, message] : cases) EXPECT_EQ(errorOf([&] { compiler::formatGo(source); }), message);
}

TEST(GoTool, GoBuildCompilesAModuleOrReportsTheExitStatus) {
    REQUIRE_GO();
    support::TempDir module("velora-gotool-test-");
    support::writeFile(module.path() + "/go.mod", "module velapp\n\ngo 1.23\n");
    support::writeFile(module.path() + "/main.go",
                       "package main\n\nimport \"fmt\"\n\nfunc main() { fmt.Println(\"built\") }\n");
    const std::string output = module.path() + "/app";
    compiler::goBuild(module.path(), {"build", "-mod=mod", "-trimpath", "-ldflags=-s -w", "-o", output, "."},
                      compiler::goBuildEnv(compiler::targetOS(), compiler::targetArch()));
    platform::ProcessSpec run;
    run.program = output;
    run.stdoutMode = platform::Stream::Capture;
    EXPECT_EQ(platform::runChecked(run).out, "built\n");

    // The toolchain's own diagnostics go to standard error; the error only says it failed.
    support::writeFile(module.path() + "/main.go", "package main\n\nfunc main() { undefinedName() }\n");
    EXPECT_EQ(errorOf([&] {
                  compiler::goBuild(module.path(), {"build", "-o", output, "."},
                                    compiler::goBuildEnv(compiler::targetOS(), compiler::targetArch()));
              }),
              "exit status 1");
}

}  // namespace
