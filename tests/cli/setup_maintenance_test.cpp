// Repair, rollback and uninstall of an installation made by VeloraSetup (Linux host).
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <unistd.h>

#include "setup_sandbox.h"

namespace {

using clitest::confirmation;
using clitest::errorBox;
using clitest::SetupSandbox;
using clitest::versionOf;

// The exact line the setup writes into a shell profile, compared byte for byte, so spacing and the
// trailing marker matter. For a dir of /t/inst it is: export PATH="/t/inst/bin:$PATH"  # Velora,
// followed by a newline.
std::string pathLine(const std::string& dir) { return "export PATH=\"" + dir + "/bin:$PATH\"  # Velora\n"; }

// Each test begins from a confirmed install into a fresh sandbox. The member box is built before
// SetUp runs, so SetUp can install into it.
class SetupMaintenance : public ::testing::Test {
protected:
    // ASSERT stops the test when the install fails, so no maintenance check runs against a missing
    // installation.
    void SetUp() override { ASSERT_EQ(box.install().status, 0); }

    // Runs the given setup program with --repair, --rollback or --uninstall on inst() and answers
    // "s" to the confirmation. A test can pass the installed copy of the setup program instead of
    // the built one.
    clitest::SetupOutcome act(const std::string& action, const std::string& program = VELORA_SETUP_BIN) {
        return box.run(program, {"--" + action, "--dir", box.inst()}, "s\n");
    }

    SetupSandbox box;
};

// Each marker text is a near miss: one without a newline, one with an extra blank line, and one
// with a lowercase first letter. Every action must treat each of them as no managed installation
// at all.
TEST_F(SetupMaintenance, AMarkerOffByOneByteRefusesEveryAction) {
    for (const char* marker : {"Velora managed installation", "Velora managed installation\n\n",
                               "velora managed installation\n"}) {
        // Overwrites the marker that SetUp's install wrote.
        support::writeFile(box.installed(".velora-install"), marker);
        // The snapshot leaves out the state folder, so a refusal may still write to the log.
        const auto before = box.state();
        for (const char* action : {"repair", "rollback", "uninstall"}) {
            const auto result = act(action);
            EXPECT_EQ(result.status, 1);
            // The dialog is shown and answered before the marker is read, so the expected output
            // is the confirmation followed by the error box.
            EXPECT_EQ(result.out, confirmation(action, box.inst()) + errorBox("instalação gerenciada não encontrada"));
            // A refusal must leave the home, the record and every installed file untouched.
            EXPECT_EQ(box.state(), before) << action;
        }
    }
}

// A setup program ended between naming a new file and renaming it over the old one
// leaves "velora-install-*.tmp" (a complete copy, an executable in bin): the next action
// on the installation removes it, and only such names.
TEST_F(SetupMaintenance, EveryActionRemovesTheTemporaryFilesOfAnEndedRun) {
    // Stale names are velora-install-<something>.tmp, either in bin or at the top of the
    // installation.
    const std::vector<std::string> stale = {"bin/velora-install-123.tmp", "velora-install-Ab3xY9.tmp"};
    // Each kept name misses the pattern in one way: a prefix before it, a .txt ending, or nothing
    // between the dash and .tmp.
    const std::vector<std::string> kept = {"bin/my-velora-install-1.tmp", "bin/velora-install-1.txt",
                                           "velora-install-.tmp"};
    // An install goes through box.install() because it takes no action flag. The files are written
    // again on each round because the round before removed the stale ones.
    for (const char* action : {"install", "repair", "uninstall"}) {
        // Stale files are executable, like a copy into bin that was cut off.
        for (const std::string& name : stale) support::writeFile(box.installed(name), "partial", 0755);
        for (const std::string& name : kept) support::writeFile(box.installed(name), "mine");
        // Only the log text added by this round is searched, so a removal line from an earlier
        // round cannot satisfy a later check.
        const std::string logBefore = support::readFile(box.logFile());
        const auto result = std::string(action) == "install" ? box.install() : act(action);
        EXPECT_EQ(result.status, 0) << action << result.out;
        for (const std::string& name : stale) EXPECT_FALSE(support::exists(box.installed(name))) << action << name;
        for (const std::string& name : kept) EXPECT_EQ(support::readFile(box.installed(name)), "mine") << action;
        const std::string log = support::readFile(box.logFile()).substr(logBefore.size());
        for (const std::string& name : stale) {
            EXPECT_NE(log.find(" Arquivo temporário antigo removido: " + box.installed(name) + "\n"), std::string::npos)
                << action << log;
        }
    }
}

TEST_F(SetupMaintenance, RepairPutsThePathLineBack) {
    // A private profile stays private; a linked one is changed where it lives.
    support::removeAll(box.path("home/.profile"));
    // A private profile with content of its own: repair must append after that content and keep
    // mode 0600.
    support::writeFile(box.path("home/.profile"), "# mine\n", 0600);
    support::removeAll(box.path("home/.bashrc"));
    // Turns .bashrc into a link to an empty file elsewhere, so the line must land in the target.
    support::makeDirs(box.path("dotfiles"));
    support::writeFile(box.path("dotfiles/bashrc"), "");
    ASSERT_EQ(::symlink(box.path("dotfiles/bashrc").c_str(), box.path("home/.bashrc").c_str()), 0);
    const auto result = act("repair");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.out, confirmation("repair", box.inst()) +
                              "Velora\nPATH reparado. Feche todos os terminais e abra novamente.\n");
    EXPECT_EQ(support::readFile(box.path("home/.profile")), "# mine\n" + pathLine(box.inst()));
    EXPECT_EQ(SetupSandbox::mode(box.path("home/.profile")), 0600u);
    EXPECT_EQ(support::readFile(box.path("dotfiles/bashrc")), pathLine(box.inst()));
    // The expected type is a link, so repair must not have replaced the link with a regular file.
    const auto link = support::fileStamp(box.path("home/.bashrc"));
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->mode & S_IFMT, static_cast<unsigned>(S_IFLNK));
    EXPECT_NE(support::readFile(box.logFile()).find(" PATH reparado: " + box.inst() + "/bin\n"), std::string::npos);

    // Without the installed program, repair fails on its stat and exits with 1.
    support::removeAll(box.installed("bin/velora"));
    const auto missing = act("repair");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, confirmation("repair", box.inst()) +
                               errorBox("stat " + box.inst() + "/bin/velora: no such file or directory"));
}

TEST_F(SetupMaintenance, TwoRollbacksRestoreTheFirstProgram) {
    // A reinstall over an older release leaves that release as the backup.
    support::writeFile(box.installed("bin/velora"), support::readFile(VELORA_OTHER_VERSION_BIN), 0755);
    ASSERT_EQ(box.install().status, 0);

    // The first rollback swaps the two: the other release becomes current, the built program
    // becomes velora.previous, and the record's DisplayVersion follows.
    auto result = act("rollback");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.out, confirmation("rollback", box.inst()) +
                              "Velora\nVersão restaurada: Velora " VELORA_OTHER_VERSION "\n\n");
    EXPECT_EQ(versionOf(box.installed("bin/velora")), "Velora " VELORA_OTHER_VERSION "\n");
    EXPECT_EQ(support::readFile(box.installed("bin/velora.previous")), support::readFile(VELORA_BIN));
    EXPECT_NE(support::readFile(box.recordFile()).find("\"DisplayVersion\": \"" VELORA_OTHER_VERSION "\""),
              std::string::npos);

    // A second rollback swaps them back, so rollback is an exchange rather than a one-way restore.
    result = act("rollback");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.out, confirmation("rollback", box.inst()) + "Velora\nVersão restaurada: Velora 6.5.0-alpha\n\n");
    EXPECT_EQ(support::readFile(box.installed("bin/velora")), support::readFile(VELORA_BIN));
    EXPECT_EQ(support::readFile(box.installed("bin/velora.previous")), support::readFile(VELORA_OTHER_VERSION_BIN));
    EXPECT_NE(support::readFile(box.recordFile()).find("\"DisplayVersion\": \"6.5.0-alpha\""), std::string::npos);
}

TEST_F(SetupMaintenance, RollbackWithoutAUsableBackupKeepsTheProgram) {
    // With no velora.previous, the open fails, the error names the backup, and nothing changes.
    auto before = box.state();
    auto result = act("rollback");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out,
              confirmation("rollback", box.inst()) +
                  errorBox("backup indisponível: open " + box.inst() + "/bin/velora.previous: no such file or directory"));
    EXPECT_EQ(box.state(), before);

    // A backup that does not answer `version`: the current program is written back.
    support::writeFile(box.installed("bin/velora.previous"), "#!/bin/sh\nexit 3\n", 0755);
    // The snapshot is taken after the bad backup is written. Equality then means the backup is
    // still there and the current program is back in place.
    before = box.state();
    result = act("rollback");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, confirmation("rollback", box.inst()) + errorBox("backup inválido"));
    EXPECT_EQ(box.state(), before);
    // Checks that the program written back still runs and reports its own version.
    EXPECT_EQ(versionOf(box.installed("bin/velora")), "Velora 6.5.0-alpha\n");
}

TEST_F(SetupMaintenance, UninstallKeepsTheFolderBinTheLogAndProjects) {
    // Adds the files an uninstall must remove (the backup and update.json) and the files it must
    // keep (the project files). The path line sits between two of the user's own lines in the
    // profile.
    support::writeFile(box.installed("bin/velora.previous"), "old", 0755);
    support::writeFile(box.installed("update.json"), "{}");
    support::makeDirs(box.installed("projetos/app"));
    support::writeFile(box.installed("projetos/app/main.vel"), "print(\"oi\")\n");
    support::writeFile(box.path("home/.bashrc"), "# mine\n" + pathLine(box.inst()) + "alias v=velora\n");
    const std::string log = support::readFile(box.logFile());

    // Started from the installed copy itself, as the uninstall entry does.
    const auto result = act("uninstall", box.installed("VeloraSetup"));
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.out, confirmation("uninstall", box.inst()) +
                              "Velora\nCompilador removido. Seus projetos não foram alterados.\n");
    // walkSorted gives a stable order, so the list compares directly: only an empty bin and the
    // projects remain.
    std::vector<std::string> left;
    for (const support::WalkEntry& entry : support::walkSorted(box.inst())) left.push_back(entry.path);
    EXPECT_EQ(left, (std::vector<std::string>{box.installed("bin"), box.installed("projetos"),
                                              box.installed("projetos/app"), box.installed("projetos/app/main.vel")}));
    // The install left only the path line in this profile, so removing it leaves an empty file,
    // not a deleted one.
    EXPECT_EQ(support::readFile(box.path("home/.profile")), "");
    // Only the path line goes; the user's lines around it stay in order.
    EXPECT_EQ(support::readFile(box.path("home/.bashrc")), "# mine\nalias v=velora\n");
    EXPECT_FALSE(support::exists(box.recordFile()));
    // The log is kept: its earlier content must still be its prefix.
    EXPECT_TRUE(support::readFile(box.logFile()).starts_with(log));

    // Nothing left to uninstall: the marker is gone.
    EXPECT_EQ(act("uninstall").out, confirmation("uninstall", box.inst()) +
                                        errorBox("instalação gerenciada não encontrada"));
}

}  // namespace
#endif
