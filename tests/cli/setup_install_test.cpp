// VeloraSetup installing for real (Linux host): files, marker, record, PATH line, log.
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <regex>

#include "setup_sandbox.h"
#include "support/text.h"

// Supplies the environment to posix_spawnp in WaitsForTheParent.
extern char** environ;

namespace {

using clitest::confirmation;
using clitest::errorBox;
using clitest::SetupSandbox;
using clitest::versionOf;

// The text printed after a successful install into `dir`, following the confirmation.
std::string installedBox(const std::string& dir) {
    return "Velora 6.5.0 Alpha\nInstalado em:\n" + dir +
           "/bin/velora\n\nFeche e reabra os terminais. Execute velora doctor.\nGo 1.23+ necessário. Este pacote "
           "alpha não possui assinatura Authenticode.\n";
}

// For dir "/x" this gives `export PATH="/x/bin:$PATH"  # Velora`, ending in a newline.
std::string pathLine(const std::string& dir) { return "export PATH=\"" + dir + "/bin:$PATH\"  # Velora\n"; }

// The expected record file byte for byte, with two-space indentation. UninstallString carries
// escaped quotes around both the setup program's path and the folder.
std::string record(const std::string& dir, const std::string& version = "6.5.0-alpha") {
    return "{\n"
           "  \"InstallLocation\": \"" + dir + "\",\n"
           "  \"Uninstall\": {\n"
           "    \"DisplayName\": \"Velora\",\n"
           "    \"DisplayVersion\": \"" + version + "\",\n"
           "    \"Publisher\": \"Velora Project\",\n"
           "    \"InstallLocation\": \"" + dir + "\",\n"
           "    \"DisplayIcon\": \"" + dir + "/bin/velora\",\n"
           "    \"UninstallString\": \"\\\"" + dir + "/VeloraSetup\\\" --uninstall --dir \\\"" + dir + "\\\"\",\n"
           "    \"NoModify\": 1,\n"
           "    \"NoRepair\": 1\n"
           "  }\n"
           "}\n";
}

// The log's messages, each line checked to begin with an RFC 3339 local time.
std::vector<std::string> logMessages(const std::string& file) {
    // Static so it is compiled once. Group 2 is the message after the stamp, whose zone is Z or a
    // ±hh:mm offset.
    static const std::regex stamp(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d) (.*)$)");
    std::vector<std::string> messages;
    const std::string text = support::readFile(file);
    for (std::string_view line : support::split(text, '\n')) {
        if (line.empty()) continue;
        std::cmatch match;
        // A line without a stamp fails the test here but is still collected, so later checks
        // report what was read.
        EXPECT_TRUE(std::regex_match(line.begin(), line.end(), match, stamp)) << line;
        messages.push_back(match[2]);
    }
    return messages;
}

// Checks output, copies equal to the built binaries with mode 0755, the marker, the record, the
// PATH line in both .profile and .bashrc, the four log messages, and the installed program's
// version.
TEST(SetupInstall, FirstInstall) {
    SetupSandbox box;
    const auto result = box.install();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, confirmation("install", box.inst()) + installedBox(box.inst()));
    EXPECT_EQ(result.err, "");

    EXPECT_EQ(support::readFile(box.installed("bin/velora")), support::readFile(VELORA_BIN));
    EXPECT_EQ(support::readFile(box.installed("VeloraSetup")), support::readFile(VELORA_SETUP_BIN));
    EXPECT_EQ(SetupSandbox::mode(box.installed("bin/velora")), 0755u);
    EXPECT_EQ(SetupSandbox::mode(box.installed("VeloraSetup")), 0755u);
    EXPECT_EQ(support::readFile(box.installed(".velora-install")), "Velora managed installation\n");
    EXPECT_FALSE(support::exists(box.installed("bin/velora.previous")));
    EXPECT_EQ(support::listDir(box.installed("bin")).size(), 1u);  // no temporary file left
    EXPECT_EQ(support::readFile(box.recordFile()), record(box.inst()));
    EXPECT_EQ(support::readFile(box.path("home/.profile")), pathLine(box.inst()));
    EXPECT_EQ(support::readFile(box.path("home/.bashrc")), pathLine(box.inst()));
    EXPECT_EQ(logMessages(box.logFile()),
              (std::vector<std::string>{"Setup 6.5.0 started", "install " + box.inst(),
                                        "PATH do usuario gravado e conferido: " + box.inst() + "/bin",
                                        "Completed successfully"}));
    EXPECT_EQ(versionOf(box.installed("bin/velora")), "Velora 6.5.0-alpha\n");
}

TEST(SetupInstall, WithoutFolderTheUserChoosesOne) {
    SetupSandbox box;
    const std::string welcome =
        "Velora 6.5.0 Setup\nBem-vindo! Escolha a pasta de instalação na próxima janela. Seus projetos serão "
        "preservados.\n(s/n) ";
    const std::string question = "Escolha ou crie uma pasta exclusiva para Velora. Qualquer disco pode ser usado.\n";
    // An empty line takes the default folder; answers are read in any case.
    const std::string defaultDir = box.path("data/Velora");
    // "SIM" answers the welcome, the empty line accepts the bracketed default, and "Yes" confirms.
    auto result = box.run(VELORA_SETUP_BIN, {}, "SIM\n\nYes\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, welcome + question + "[" + defaultDir + "] " + confirmation("install", defaultDir) +
                              installedBox(defaultDir));
    EXPECT_EQ(versionOf(defaultDir + "/bin/velora"), "Velora 6.5.0-alpha\n");

    // A typed folder, relative to the current one; the next run offers the recorded one.
    result = box.run(VELORA_SETUP_BIN, {}, "y\ninst\ns\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, welcome + question + "[" + defaultDir + "] " + confirmation("install", box.inst()) +
                              installedBox(box.inst()));
    EXPECT_EQ(support::readFile(box.path("home/.profile")), pathLine(box.inst()));
    // The input ends at the folder prompt, so output stops right after the bracketed folder: the
    // one recorded by the previous run.
    result = box.run(VELORA_SETUP_BIN, {}, "s\n");
    EXPECT_EQ(result.out, welcome + question + "[" + box.inst() + "] ");
}

// Every cancellation exits 0, changes no file, and logs only the start line. Each case uses a
// fresh sandbox.
TEST(SetupInstall, CancellingAnyDialogChangesNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* input;
    };
    const std::vector<Case> cases = {
        {{}, ""},              // welcome, end of input
        {{}, "n\n"},           // welcome, No
        {{}, "ok\n"},          // welcome, anything else
        {{}, "s\n"},           // folder, end of input
        {{"--dir", "inst"}, "nao\n"},  // confirmation
        {{"--dir", "inst"}, ""},
        {{"--dir", "inst", "--uninstall"}, "n\n"},
    };
    for (const Case& c : cases) {
        SetupSandbox box;
        const auto before = box.state();
        const auto result = box.run(VELORA_SETUP_BIN, c.args, c.input);
        EXPECT_EQ(result.status, 0) << c.input;
        EXPECT_EQ(box.state(), before) << c.input;
        EXPECT_EQ(logMessages(box.logFile()), std::vector<std::string>{"Setup 6.5.0 started"});
    }
}

// "/", "//" and "/tmp/.." all reach the root. --repair without a folder and an empty --dir do too.
// A newline, tab or DEL in the name gets the second message. All end with status 1 and nothing
// written.
TEST(SetupInstall, RefusesAVolumeRootNoFolderOrAControlCharacterBeforeAnyWrite) {
    const std::string root = "Velora\nEscolha uma pasta exclusiva, não a raiz do disco.\n";
    const std::string control =
        "Velora\nEscolha uma pasta sem quebras de linha nem outros caracteres de controle no nome.\n";
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"--dir", "/"}, root},
        {{"--dir=//"}, root},
        {{"--dir", "/tmp/.."}, root},
        {{"--repair"}, root},
        {{"--uninstall", "--dir", ""}, root},
        {{"--dir", "a\nb"}, control},
        {{"--dir", "a\tb"}, control},
        {{"--uninstall", "--dir", "a\x7f"}, control},
    };
    for (const auto& c : cases) {
        SetupSandbox box;
        const auto before = box.state();
        const auto result = box.run(VELORA_SETUP_BIN, c.args, "s\n");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(box.state(), before);
    }
}

// The replaced binary becomes velora.previous and keeps mode 0755.
TEST(SetupInstall, ReinstallKeepsThePreviousProgram) {
    SetupSandbox box;
    ASSERT_EQ(box.install().status, 0);
    support::writeFile(box.installed("bin/velora"), support::readFile(VELORA_OTHER_VERSION_BIN), 0755);
    support::writeFile(box.path("home/.profile"), "# mine\n" + pathLine(box.inst()) + "alias v=velora\n");
    const auto result = box.install();
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(support::readFile(box.installed("bin/velora")), support::readFile(VELORA_BIN));
    EXPECT_EQ(support::readFile(box.installed("bin/velora.previous")), support::readFile(VELORA_OTHER_VERSION_BIN));
    EXPECT_EQ(SetupSandbox::mode(box.installed("bin/velora.previous")), 0755u);
    // The earlier line goes, the new one comes last.
    EXPECT_EQ(support::readFile(box.path("home/.profile")), "# mine\nalias v=velora\n" + pathLine(box.inst()));

    // Run from the installed copy, the setup program leaves its own file alone.
    const auto copy = support::fileStamp(box.installed("VeloraSetup"));
    // Run from the installed VeloraSetup, the install again replaces bin/velora, so
    // velora.previous now holds the same build as VELORA_BIN.
    EXPECT_EQ(box.install(box.installed("VeloraSetup")).status, 0);
    EXPECT_EQ(support::fileStamp(box.installed("VeloraSetup")), copy);
    EXPECT_EQ(support::readFile(box.installed("bin/velora.previous")), support::readFile(VELORA_BIN));
}

TEST(SetupInstall, AProgramOfAnotherVersionIsTakenOutAgain) {
    // The expected message is spelled exactly as given, spacing included.
    const std::string failure = errorBox("validação do compilador falhou:  Velora " VELORA_OTHER_VERSION);
    {
        SetupSandbox box;
        const auto before = box.state();
        const auto result = box.install(VELORA_SETUP_OTHER_VERSION_BIN);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, confirmation("install", box.inst()) + failure);
        // The folders made for the program stay, every file goes again.
        auto after = box.state();
        // The state is compared without the two folders the first install created, which a failed
        // install leaves in place.
        after.erase(box.inst());
        after.erase(box.installed("bin"));
        EXPECT_EQ(after, before);
    }
    // Over an existing install, a failed validation restores the whole prior state and the old
    // program stays.
    SetupSandbox box;
    ASSERT_EQ(box.install().status, 0);
    const auto before = box.state();
    const auto result = box.install(VELORA_SETUP_OTHER_VERSION_BIN);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, confirmation("install", box.inst()) + failure);
    EXPECT_EQ(box.state(), before);
    EXPECT_EQ(versionOf(box.installed("bin/velora")), "Velora 6.5.0-alpha\n");
}

// A process that has ended but is not reaped yet counts as ended; so does the setup
// program's own id, which velora hands over to by exec.
TEST(SetupInstall, WaitsForTheParent) {
    SetupSandbox box;
    pid_t sleeper = 0;
    const char* argv[] = {"sleep", "1", nullptr};
    // `sleep 1` is a child of the test, and waitpid comes only after the setup run. Once it ends
    // during that run, it is a zombie the setup program has to treat as ended.
    ASSERT_EQ(posix_spawnp(&sleeper, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    auto result = box.run(VELORA_SETUP_BIN, {"--dir", box.inst(), "--parent", std::to_string(sleeper)}, "s\n");
    EXPECT_EQ(result.status, 0) << result.out;
    ::waitpid(sleeper, nullptr, 0);

    // $0 is the setup binary and $1 the install folder. `exec` keeps the shell's pid, so `--parent
    // $$` names the setup program's own process.
    result = box.run("/bin/sh", {"-c", "exec \"$0\" --dir \"$1\" --parent $$ --repair", VELORA_SETUP_BIN, box.inst()},
                     "s\n");
    EXPECT_EQ(result.status, 0) << result.out;
}

}  // namespace
#endif
