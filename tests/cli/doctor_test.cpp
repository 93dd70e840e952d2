#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include "cli_harness.h"
#include "platform/host.h"
#include "platform/process.h"
#include "support/files.h"
#include "support/text.h"

namespace {

using clitest::velora;

std::string reportHead(const std::string& exe = VELORA_BIN) {
    return "Velora: " + exe + "\nPlataforma: " + std::string(platform::hostOS()) + " " +
           std::string(platform::hostArch()) + "\n";
}

const std::string kNoGo =
    "Velora: Go não encontrado ou indisponível: exec: \"go\": executable file not found in $PATH\n";

// `text` with its one `placeholder` replaced, if it has one.
std::string filled(std::string text, const std::string& placeholder, const std::string& value) {
    if (const std::size_t at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
    return text;
}

// velora at <temp>/inst/bin/velora, as the setup program installs it (a hard link, or a
// copy where the temporary folder is on another file system).
std::string placeInstalledCopy(const support::TempDir& temp) {
    const std::string bin = temp.path() + "/inst/bin";
    support::makeDirs(bin);
    const std::string exe = bin + "/velora";
    if (::link(VELORA_BIN, exe.c_str()) != 0) support::writeFile(exe, support::readFile(VELORA_BIN), 0755);
    return exe;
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
    const auto result = velora({"doctor"}, temp.path(), {path, "HOME=" + temp.path()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string head = reportHead() + "PATH da sessao contem compilador: true\n" +
                             "Resolucao pelo PATH: " + binDir + "/velora\n" +
                             "PATH persistente do usuario: nenhuma linha do Velora em " + temp.path() + "/.profile\n" +
                             "go version go";
    EXPECT_TRUE(support::hasPrefix(result.out, head)) << result.out;
    EXPECT_TRUE(support::hasSuffix(result.out, "\nAmbiente disponível.\n")) << result.out;
}

// Without velora on PATH and without Go: the persistent PATH as the setup program keeps
// it on Linux (the marked lines of ~/.profile), and advice that fits how this velora was
// installed. Only the setup program's installations are repaired by `velora repair`.
TEST(Doctor, PersistentPathAndAdviceWithoutGo) {
    struct Case {
        const char* name;
        bool installed;                 // run from <temp>/inst/bin
        const char* marker;             // content of <temp>/inst/.velora-install, or none
        std::optional<std::string> profile;  // ~/.profile, or none
        std::string persistent;         // the fourth line, <home> for the home folder
        std::string advice;             // the last line, <bin> for the executable's folder
    };
    const std::string repair = "Execute velora repair pelo caminho completo e reabra o terminal.\n";
    const std::string addToPath = "Adicione <bin> ao PATH e reabra o terminal.\n";
    const std::string none = "PATH persistente do usuario: nenhuma linha do Velora em <home>/.profile\n";
    const Case cases[] = {
        {"setup's installation", true, "Velora managed installation\n",
         "# mine\nexport PATH=\"/old/bin:$PATH\"  # Velora\nexport PATH=\"/x/bin:$PATH\"\n"
         "export PATH=\"/a \\\"b\\\" \\$c\\\\d/bin:$PATH\"  # Velora\n",
         "PATH persistente do usuario: /a \"b\" $c\\d/bin:/old/bin\n", repair},
        {"setup's installation, no profile", true, "Velora managed installation\n", std::nullopt, none, repair},
        {"bin folder without marker (cmake --install)", true, nullptr, "", none, addToPath},
        {"damaged marker", true, "Velora managed installation", "export PATH=\"/p/bin:$PATH\"  # Velora",
         "PATH persistente do usuario: /p/bin\n", addToPath},
        {"build folder", false, nullptr, std::nullopt, none, addToPath},
    };
    for (const Case& c : cases) {
        support::TempDir temp("velora-cli-");
        const std::string home = temp.path() + "/home";
        support::makeDirs(home);
        if (c.profile) support::writeFile(home + "/.profile", *c.profile);
        std::string program = VELORA_BIN;
        if (c.installed) program = placeInstalledCopy(temp);
        if (c.marker != nullptr) support::writeFile(temp.path() + "/inst/.velora-install", c.marker);

        platform::ProcessSpec spec;
        spec.program = program;
        spec.args = {"doctor"};
        spec.workDir = temp.path();
        spec.extraEnv = {"PATH=" + temp.path(), "HOME=" + home};
        spec.stdinMode = platform::Stream::Null;
        spec.stdoutMode = platform::Stream::Capture;
        spec.stderrMode = platform::Stream::Capture;
        const platform::ProcessResult result = platform::runProcess(spec);
        EXPECT_EQ(result.exitStatus, 1) << c.name;
        EXPECT_EQ(result.out, reportHead(program) + "PATH da sessao contem compilador: false\n" +
                                  "PATH nao resolve velora.exe\n" +
                                  filled(c.persistent, "<home>", home) +
                                  filled(c.advice, "<bin>", support::parentDir(program)))
            << c.name;
        EXPECT_EQ(result.err, kNoGo) << c.name;
    }
}

TEST(Doctor, PersistentPathThatCannotBeRead) {
    support::TempDir temp("velora-cli-");
    support::makeDirs(temp.path() + "/.profile");
    const std::string advice = "Adicione " + support::parentDir(VELORA_BIN) + " ao PATH e reabra o terminal.\n";
    const struct {
        std::string home;
        std::string line;
    } cases[] = {
        {"", "Nao foi possivel ler PATH do usuario: $HOME is not defined\n"},
        {temp.path(), "Nao foi possivel ler PATH do usuario: read " + temp.path() + "/.profile: is a directory\n"},
    };
    for (const auto& c : cases) {
        const auto result = velora({"doctor"}, temp.path(), {"PATH=" + temp.path(), "HOME=" + c.home});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, reportHead() + "PATH da sessao contem compilador: false\n" +
                                  "PATH nao resolve velora.exe\n" + c.line + advice);
        EXPECT_EQ(result.err, kNoGo);
    }
}

}  // namespace
