// A type mistake stops check, build, run and test at the user's line and column, in
// Portuguese, before Go is called; diagnose gives the same error as JSON.
#include <gtest/gtest.h>

#include "cli_harness.h"

namespace {

using clitest::velora;
using clitest::writeTree;

constexpr const char* kMistake =
    "fn dobro(x: int) -> int {\n    return x * 2\n}\n\nfn main() {\n    print(dobro(1, 2))\n}\n";

TEST(TypeErrors, EveryCommandStopsAtTheUsersLineWithoutGo) {
    const support::TempDir dir("velora-cli-");
    // The same text also serves as a test file, so `velora test` meets the error at 6:11 of
    // tests/dobro_test.vel as well as in main.vel.
    writeTree(dir.path(), {{"velora.toml", "target = \"basic\"\n"},
                           {"main.vel", kMistake},
                           {"tests/dobro_test.vel", std::string(kMistake)}});
    // The standard-error line for check, build and run is "Velora: " followed by path:line:column,
    // the code E003 and the Portuguese message.
    const std::string expected = "Velora: " + dir.path() +
                                 "/main.vel:6:11: E003 quantidade de argumentos incompatível em dobro: esperado 1, "
                                 "recebido 2\n";
    // Only velora's line: Go never ran.
    for (const char* command : {"check", "build", "run"}) {
        const clitest::Outcome outcome = velora({command}, dir.path());
        EXPECT_EQ(outcome.status, 1) << command;
        EXPECT_EQ(outcome.err, expected) << command;
        EXPECT_EQ(outcome.out, "") << command;
    }
    const clitest::Outcome tested = velora({"test"}, dir.path());
    EXPECT_EQ(tested.status, 1);
    // The test command writes its verdict to standard output instead: a FAIL line naming the file
    // and carrying the same error, then the tally 0 of 1 tests passed, with exit status 1.
    EXPECT_EQ(tested.out, "FAIL " + dir.path() + "/tests/dobro_test.vel: " + dir.path() +
                              "/tests/dobro_test.vel:6:11: E003 quantidade de argumentos incompatível em dobro: "
                              "esperado 1, recebido 2\n0/1 testes aprovados.\n");

    const clitest::Outcome diagnosed = velora({"diagnose"}, dir.path());
    EXPECT_EQ(diagnosed.status, 1);
    // diagnose prints one JSON object on one line, with the same code, file, line, column and
    // message as the text form, and also exits with status 1.
    EXPECT_EQ(diagnosed.out, "{\"code\":\"E003\",\"severity\":\"error\",\"file\":\"" + dir.path() +
                                 "/main.vel\",\"line\":6,\"column\":11,\"message\":\"quantidade de argumentos "
                                 "incompatível em dobro: esperado 1, recebido 2\"}\n");
    // The failed build leaves no build folder in the project.
    EXPECT_FALSE(support::exists(dir.path() + "/build"));
}

// diagnose gives each type error as editors read it: file, line, column, code E003.
TEST(TypeErrors, DiagnoseGivesLineAndColumn) {
    struct Case {
        const char* main;
        std::string json;  // after the file
    };
    // Columns in the cases: total after "    let " (8 characters) is at 9; y after "    print(p."
    // (12) is at 13; s after "    if " (7) is at 8.
    const Case cases[] = {
        {"fn main() {\n    let total = 1\n}\n",
         "\"line\":2,\"column\":9,\"message\":\"variável declarada e não usada: total\"}\n"},
        {"struct P { x: int }\nfn main() {\n    let p = P(1)\n    print(p.y)\n}\n",
         "\"line\":4,\"column\":13,\"message\":\"campo ou método inexistente: P.y\"}\n"},
        {"fn main() {\n    let s = \"a\"\n    if s {\n        print(s)\n    }\n}\n",
         "\"line\":3,\"column\":8,\"message\":\"condição do if deve ser bool, recebido string\"}\n"},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder holding only main.vel, with no velora.toml, so cases
        // cannot affect one another.
        const support::TempDir dir("velora-cli-");
        writeTree(dir.path(), {{"main.vel", c.main}});
        const clitest::Outcome diagnosed = velora({"diagnose"}, dir.path());
        EXPECT_EQ(diagnosed.status, 1) << c.main;
        EXPECT_EQ(diagnosed.out,
                  "{\"code\":\"E003\",\"severity\":\"error\",\"file\":\"" + dir.path() + "/main.vel\"," + c.json)
            << c.main;
    }
}

}  // namespace
