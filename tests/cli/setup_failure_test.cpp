// An install that fails between its steps leaves the installation as it found it: a
// test build of VeloraSetup fails on purpose at the point VELORA_SETUP_FAULT names.
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include "setup_sandbox.h"

namespace {

using clitest::confirmation;
using clitest::errorBox;
using clitest::SetupSandbox;
using clitest::versionOf;

const char* const kPoints[] = {"before-rename", "backup", "program", "validated", "setup-copy", "marker"};

TEST(SetupFailure, AReinstallStoppedBetweenStepsLeavesTheOldProgram) {
    for (const char* point : kPoints) {
        SetupSandbox box;
        ASSERT_EQ(box.install().status, 0);
        support::writeFile(box.installed("bin/velora"), support::readFile(VELORA_OTHER_VERSION_BIN), 0755);
        support::writeFile(box.installed("bin/velora.previous"), "older", 0755);
        const auto before = box.state();
        const auto result =
            box.run(VELORA_SETUP_FAULTS_BIN, {"--dir", box.inst()}, "s\n", {std::string("VELORA_SETUP_FAULT=") + point});
        EXPECT_EQ(result.status, 1) << point;
        EXPECT_EQ(result.out, confirmation("install", box.inst()) + errorBox(std::string("falha simulada: ") + point));
        EXPECT_EQ(box.state(), before) << point;
        EXPECT_EQ(versionOf(box.installed("bin/velora")), "Velora " VELORA_OTHER_VERSION "\n") << point;
    }
}

TEST(SetupFailure, AFirstInstallStoppedBetweenStepsLeavesNoFile) {
    for (const char* point : kPoints) {
        if (std::string(point) == "backup") continue;  // nothing to back up
        SetupSandbox box;
        const auto result =
            box.run(VELORA_SETUP_FAULTS_BIN, {"--dir", box.inst()}, "s\n", {std::string("VELORA_SETUP_FAULT=") + point});
        EXPECT_EQ(result.status, 1) << point;
        std::vector<std::string> left;
        for (const support::WalkEntry& entry : support::walkSorted(box.root())) {
            if (!entry.path.starts_with(box.path("state"))) left.push_back(entry.path);
        }
        EXPECT_EQ(left, (std::vector<std::string>{box.path("config"), box.path("data"), box.path("home"), box.inst(),
                                                  box.installed("bin")}))
            << point;
    }
}

// Ended at once (SIGKILL) while the new program is written, the setup program leaves
// nothing: the content was in a file without a name. Ended after the file got its
// temporary name, it leaves that file, which the next run removes.
TEST(SetupFailure, AKilledInstallLeavesNoPartialFileBehind) {
    const auto namesIn = [](const std::string& folder) {
        std::vector<std::string> names;
        for (const support::DirEntry& entry : support::listDir(folder)) names.push_back(entry.name);
        return names;
    };
    SetupSandbox box;
    auto result = box.run(VELORA_SETUP_FAULTS_BIN, {"--dir", box.inst()}, "s\n", {"VELORA_SETUP_FAULT=kill:written"});
    EXPECT_EQ(result.status, 128 + 9);
    EXPECT_EQ(namesIn(box.installed("bin")), std::vector<std::string>{});
    EXPECT_EQ(namesIn(box.inst()), std::vector<std::string>{"bin"});

    result = box.run(VELORA_SETUP_FAULTS_BIN, {"--dir", box.inst()}, "s\n", {"VELORA_SETUP_FAULT=kill:before-rename"});
    EXPECT_EQ(result.status, 128 + 9);
    const std::vector<std::string> left = namesIn(box.installed("bin"));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].starts_with("velora-install-") && left[0].ends_with(".tmp")) << left[0];

    ASSERT_EQ(box.install().status, 0);
    EXPECT_EQ(namesIn(box.installed("bin")), std::vector<std::string>{"velora"});
}

}  // namespace
#endif
