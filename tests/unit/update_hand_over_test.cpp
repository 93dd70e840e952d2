// The platform side of the hand-over: private temporary programs, and the errors of a
// program that cannot take this process's place (success replaces the process, which
// the end-to-end tests show).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "error_of.h"
#include "platform/hand_over.h"
#include "scoped_env.h"
#include "support/files.h"

namespace {

using testing_support::errorOf;

// TMPDIR points into a private folder, so the programs are written there. Even empty content gets
// its own file with a distinct name.
TEST(UpdateHandOver, TemporaryProgramsArePrivateAndNamedByThePattern) {
    const support::TempDir temp("velora-hand-over-");
    const testing_support::ScopedEnv tmpdir("TMPDIR", temp.path());
    // The explicit length keeps the NUL and "tail" in the 15 bytes.
    const std::string bytes("#!/bin/sh\n\0tail", 15);
    const std::string first = platform::writeTemporaryProgram("Velora-update-", ".exe", bytes);
    const std::string second = platform::writeTemporaryProgram("Velora-update-", ".exe", "");
    EXPECT_NE(first, second);
    for (const std::string& path : {first, second}) {
        EXPECT_EQ(support::parentDir(path), temp.path());
        EXPECT_TRUE(std::regex_match(support::baseName(path), std::regex("Velora-update-[A-Za-z0-9]{6}\\.exe"))) << path;
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // Only the permission bits are compared. Both programs are owner-only, 0700.
        EXPECT_EQ(info.st_mode & 07777, 0700u);
    }
    EXPECT_EQ(support::readFile(first), bytes);
    EXPECT_EQ(support::readFile(second), "");
}

TEST(UpdateHandOver, Failures) {
    const support::TempDir temp("velora-hand-over-");
    {
        const testing_support::ScopedEnv tmpdir("TMPDIR", temp.path() + "/missing");
        // When TMPDIR does not exist, the error shows the name pattern with '*' in place of the
        // six varying characters.
        EXPECT_EQ(errorOf([] { platform::writeTemporaryProgram("Velora-maintenance-", ".exe", "x"); }),
                  "open " + temp.path() + "/missing/Velora-maintenance-*.exe: no such file or directory");
    }
    const std::string plain = temp.path() + "/plain";
    support::writeFile(plain, "not a program", 0644);
    // A 0644 file cannot be run, so exec fails with permission denied. A missing file fails with
    // no such file. Both errors carry the "fork/exec" prefix.
    EXPECT_EQ(errorOf([&] { platform::handOver(plain, {"--dir", "/x"}); }), "fork/exec " + plain + ": permission denied");
    EXPECT_EQ(errorOf([&] { platform::handOver(temp.path() + "/none", {}); }),
              "fork/exec " + temp.path() + "/none: no such file or directory");
}

}  // namespace
