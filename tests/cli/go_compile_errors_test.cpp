// What build, check and test print when the Go compiler rejects the generated code:
// Go's own lines in the program's terms (its .vel files, app.a.b, maior[int],
// assert), without package headers and without velora's "exit status 1" after them.
// Mistakes that reach Go get rarer as velora's own checks grow, so a stand-in `go`
// first adds some to the generated code, then runs the real one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "platform/process.h"
#include "support/files.h"
#include "support/text.h"

namespace {

using support::joinPath;

constexpr const char* kMain =
    "import app.loja\n"
    "\n"
    "fn maior[T](a: T, b: T) -> T {\n"
    "    return a\n"
    "}\n"
    "\n"
    "fn main() {\n"
    "    let o = Some[int](1)\n"
    "    assert(true, \"ok\")\n"
    "    print(maior[int](1, 2), loja.total(), o)\n"
    "}\n";

constexpr const char* kLoja = "module loja\n\npub fn total() -> int {\n    return 1\n}\n";

class GoCompileErrors : public testing::Test {
protected:
    void SetUp() override {
        const std::optional<std::string> go = platform::lookPath("go");
        if (!go) GTEST_SKIP() << "go is not on PATH";
        realGo_ = *go;
        support::makeDirs(bin());
        support::makeDirs(joinPath(base_.path(), "tmp"));
        clitest::writeTree(project(), {{"main.vel", kMain},
                                       {"src/loja/loja.vel", kLoja},
                                       {"tests/loja_test.vel", kMain}});
    }

    std::string bin() const { return joinPath(base_.path(), "bin"); }
    std::string modCache() const { return joinPath(base_.path(), "modcache"); }
    std::string project() const { return joinPath(base_.path(), "loja"); }
    std::string mainVel() const { return joinPath(project(), "main.vel"); }
    std::string lojaVel() const { return joinPath(project(), "src/loja/loja.vel"); }
    std::string testVel() const { return joinPath(project(), "tests/loja_test.vel"); }

    // A `go` first on PATH that runs the shell `commands` in the generated module
    // before a build or list step, then the real go.
    void goAfter(const std::string& commands) const {
        const std::string script = joinPath(bin(), "go");
        support::writeFile(script, "#!/bin/sh\ncase \"$1\" in\nbuild|list)\n" + commands + "\n;;\nesac\nexec '" +
                                       realGo_ + "' \"$@\"\n");
        ::chmod(script.c_str(), 0755);
    }

    // Mistakes at lines 30 to 32 of `vel` (the entry translated into source0.go), and
    // an import it does not use.
    void mistakesInEntry(const std::string& vel) const {
        goAfter("a=$(grep -o 'velAssert[0-9a-f]*' source0.go | head -n 1)\n"
                "sed -i '1a import zz \"velapp/src/loja\"' source0.go\n"
                "printf '\\n//line %s:30\\nvar _ = __vr_generic_maior_int(1, 2, 3)\\nfunc _() { %s(1) }\\n"
                "var _ __vr_Option_int = loja.Total\\n' '" +
                vel + "' \"$a\" >> source0.go");
    }

    std::string entryErrors(const std::string& vel) const {
        return vel + ":30: too many arguments in call to maior[int]\n"
                     "\thave (number, number, number)\n"
                     "\twant (int, int)\n" +
               vel + ":31: not enough arguments in call to assert\n"
                     "\thave (number)\n"
                     "\twant (bool, string)\n" +
               vel + ":32: cannot use loja.Total (value of type func() int) as Option[int] value in variable "
                     "declaration\n" +
               vel + ": \"app.loja\" imported as zz and not used\n";
    }

    clitest::Outcome velora(const std::vector<std::string>& args, const std::vector<std::string>& more = {}) const {
        const char* path = std::getenv("PATH");
        std::vector<std::string> env = {"PATH=" + bin() + ":" + (path ? path : ""),
                                        "TMPDIR=" + joinPath(base_.path(), "tmp"),
                                        "XDG_CONFIG_HOME=" + joinPath(base_.path(), "config")};
        env.insert(env.end(), more.begin(), more.end());
        return clitest::velora(args, project(), env, 300);
    }

private:
    support::TempDir base_{"velora-goerr-"};
    std::string realGo_;
};

TEST_F(GoCompileErrors, BuildCheckAndRunShowGosLinesInTheProgramsTerms) {
    mistakesInEntry(mainVel());
    for (const char* command : {"build", "check", "run"}) {
        const clitest::Outcome result = velora({command});
        EXPECT_EQ(result.status, 1) << command;
        EXPECT_EQ(result.out, "") << command;
        EXPECT_EQ(result.err, entryErrors(mainVel())) << command;
    }
}

TEST_F(GoCompileErrors, AModulesErrorsComeWithoutItsPackageHeader) {
    goAfter("f=$(ls src/loja/source*.go)\n"
            "sed -i '1a import zz \"velapp/stdlib/json\"' \"$f\"\n"
            "printf '\\n//line %s:9\\nvar _ int = \"x\"\\n' '" +
            lojaVel() + "' >> \"$f\"");
    const clitest::Outcome result = velora({"build"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, lojaVel() + ":9: cannot use \"x\" (untyped string constant) as int value in variable "
                                      "declaration\n" +
                              lojaVel() + ": \"json\" imported as zz and not used\n");
}

TEST_F(GoCompileErrors, TheTestRunnerShowsThemBeforeItsVerdict) {
    mistakesInEntry(testVel());
    const clitest::Outcome result = velora({"test"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "FAIL " + testVel() + ": exit status 1\n0/1 testes aprovados.\n");
    EXPECT_EQ(result.err, entryErrors(testVel()) + "Velora: falhas nos testes\n");
}

// A mistake of the program itself: velora's checks or Go's compiler may find it, and
// either way the message names the .vel line and nothing velora generated.
TEST_F(GoCompileErrors, AMistakeIsShownAtItsLineByWhicheverCatchesIt) {
    goAfter(":");
    clitest::writeTree(project(), {{"main.vel", "fn dobro(x: int) -> int {\n    return x * 2\n}\n\nfn main() {\n"
                                                "    print(dobro(1, 2))\n}\n"}});
    for (const char* command : {"build", "check"}) {
        const clitest::Outcome result = velora({command});
        EXPECT_EQ(result.status, 1) << command;
        EXPECT_TRUE(support::hasPrefix(result.err, "Velora: " + mainVel() + ":6:") ||
                    support::hasPrefix(result.err, mainVel() + ":6: "))
            << command << "\n"
            << result.err;
        for (const char* generated : {"# velapp", "Velora: exit status", "source0.go", "velapp/"}) {
            EXPECT_EQ(result.err.find(generated), std::string::npos) << command << ": " << generated << "\n"
                                                                      << result.err;
        }
    }
}

// go fails before it compiles when it cannot fetch a module: its lines pass as they
// are, and velora reports go's exit after them.
TEST_F(GoCompileErrors, OtherFailuresOfGoKeepTheExit) {
    goAfter(":");
    clitest::writeTree(project(), {{"main.vel", "import postgres\n\nfn main() {\n    print(1)\n}\n"}});
    const clitest::Outcome result = velora({"build"}, {"GOPROXY=off", "GOMODCACHE=" + modCache()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("module lookup disabled by GOPROXY=off"), std::string::npos) << result.err;
    EXPECT_TRUE(support::hasSuffix(result.err, "\nVelora: exit status 1\n")) << result.err;
}

}  // namespace
