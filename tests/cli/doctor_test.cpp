#include <gtest/gtest.h>

#include "cli_harness.h"
#include "platform/host.h"
#include "platform/process.h"
#include "support/files.h"
#include "support/text.h"

namespace {

using clitest::velora;

const std::string kRegistryFailure =
    "Nao foi possivel ler PATH do usuario: exec: \"reg.exe\": executable file not found in $PATH\n";

std::string reportHead() {
    std::string exe = VELORA_BIN;
    return "Velora: " + exe + "\nPlataforma: " + std::string(platform::hostOS()) + " " +
           std::string(platform::hostArch()) + "\n";
}

TEST(Doctor, ReportsTheInstallationAndTheGoVersion) {
    const auto go = platform::lookPath("go");
    if (!go) GTEST_SKIP() << "go is not on PATH";
    const std::string binDir = support::parentDir(VELORA_BIN);
    support::TempDir temp("velora-cli-");
    // A quoted, unclean entry still names the folder of the executable; the plain
    // entry after it is the one a PATH search on this host can use.
    const std::string path =
        "PATH=\"" + binDir + "/.\":" + binDir + ":" + support::parentDir(*go);
    const auto result = velora({"doctor"}, temp.path(), {path});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string head = reportHead() + "PATH da sessao contem compilador: true\n" +
                             "Resolucao pelo PATH: " + binDir + "/velora\n" + kRegistryFailure +
                             "go version go";
    EXPECT_TRUE(support::hasPrefix(result.out, head)) << result.out;
    EXPECT_TRUE(support::hasSuffix(result.out, "\nAmbiente disponível.\n")) << result.out;
}

TEST(Doctor, FailsWithoutGoAfterThePathReport) {
    support::TempDir temp("velora-cli-");
    const auto result = velora({"doctor"}, temp.path(), {"PATH=" + temp.path()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, reportHead() + "PATH da sessao contem compilador: false\n" +
                              "PATH nao resolve velora.exe\n" + kRegistryFailure +
                              "Execute velora repair pelo caminho completo e reabra o terminal.\n");
    EXPECT_EQ(result.err,
              "Velora: Go não encontrado ou indisponível: exec: \"go\": executable file not found "
              "in $PATH\n");
}

}  // namespace
