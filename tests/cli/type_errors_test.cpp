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
    writeTree(dir.path(), {{"velora.toml", "target = \"basic\"\n"},
                           {"main.vel", kMistake},
                           {"tests/dobro_test.vel", std::string(kMistake)}});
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
    EXPECT_EQ(tested.out, "FAIL " + dir.path() + "/tests/dobro_test.vel: " + dir.path() +
                              "/tests/dobro_test.vel:6:11: E003 quantidade de argumentos incompatível em dobro: "
                              "esperado 1, recebido 2\n0/1 testes aprovados.\n");

    const clitest::Outcome diagnosed = velora({"diagnose"}, dir.path());
    EXPECT_EQ(diagnosed.status, 1);
    EXPECT_EQ(diagnosed.out, "{\"code\":\"E003\",\"severity\":\"error\",\"file\":\"" + dir.path() +
                                 "/main.vel\",\"line\":6,\"column\":11,\"message\":\"quantidade de argumentos "
                                 "incompatível em dobro: esperado 1, recebido 2\"}\n");
    EXPECT_FALSE(support::exists(dir.path() + "/build"));
}

}  // namespace
