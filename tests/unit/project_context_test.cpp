/*
 * Checks how cli::target reads the build target from the project's toml file and how
 * cli::sourceFiles lists test sources. The target cases show several rules. The first line whose
 * key is exactly target wins, whatever section it sits in. Blanks and every surrounding quote are
 * stripped, and text after # is kept. A line with a key but no value gives an empty target. A
 * missing key, a missing file or a FIFO in the file's place all give "basic". The source-file test
 * fixes the sort order and which entries are skipped.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "cli/project_context.h"
#include "support/files.h"
#include "watchdog.h"

namespace {

using support::joinPath;

TEST(ProjectTarget, ReadsTheFirstTargetLine) {
    struct Case {
        const char* toml;
        const char* target;
    };
    // Each row is written over the same file in turn, so every row is read on its own. The
    // empty-value row expects "", not "basic", so an empty value differs from an absent key.
    const Case cases[] = {
        {"[project]\nname = \"x\"\nversion = \"6.0.0\"\n\n[build]\ntarget = \"backend\"\n", "backend"},
        {"[project]\ntarget = \"api\"\n[build]\ntarget = \"frontend\"\n", "api"},
        {"target=frontend", "frontend"},
        {"  target   =   \"\"fullstack\"\"  \r\n", "fullstack"},
        {"\ttarget\t= basic # not a comment\n", "basic # not a comment"},
        {"targets = \"x\"\nmy target = \"y\"\n", "basic"},
        {"target = a=b\n", "a=b"},
        {"target =\n", ""},
        {"", "basic"},
    };
    support::TempDir dir("velora-unit-");
    for (const Case& c : cases) {
        support::writeFile(joinPath(dir.path(), "velora.toml"), c.toml);
        EXPECT_EQ(cli::target(dir.path()), c.target) << c.toml;
    }
    support::removeAll(joinPath(dir.path(), "velora.toml"));
    EXPECT_EQ(cli::target(dir.path()), "basic");
    // A marker that cannot be read as a file, even one that would block, reads as empty.
    ASSERT_EQ(::mkfifo(joinPath(dir.path(), "velora.toml").c_str(), 0644), 0);
    testing_support::Watchdog watchdog(20);
    EXPECT_EQ(cli::target(dir.path()), "basic");
}

TEST(SourceFiles, SortedDepthFirstWithoutLinks) {
    support::TempDir dir("velora-unit-");
    const std::string tests = joinPath(dir.path(), "tests");
    for (const char* name : {"b_test.vel", "a/z_test.vel", "a/b/c_test.vel", "a_test.vel",
                             "helper.vel", "B_test.vel", "x_test.vel.bak"}) {
        const std::string path = joinPath(tests, name);
        support::makeDirs(support::parentDir(path));
        support::writeFile(path, "");
    }
    support::makeDirs(joinPath(tests, "dir_test.vel"));
    ASSERT_EQ(::symlink(joinPath(tests, "a_test.vel").c_str(), joinPath(tests, "link_test.vel").c_str()), 0);
    ASSERT_EQ(::symlink(joinPath(tests, "a").c_str(), joinPath(tests, "linked").c_str()), 0);

    // Bytewise order puts "B_test.vel" before any lowercase name. '/' sorts below '_', so
    // "a/b/c_test.vel" and "a/z_test.vel" come before "a_test.vel" and a folder's files appear
    // where its name sorts. Four entries are left out. helper.vel and x_test.vel.bak lack the
    // suffix, and dir_test.vel is a folder. link_test.vel is a link to a file, and the linked
    // folder is not followed, or a/z_test.vel would appear twice.
    const std::vector<std::string> expected = {
        joinPath(tests, "B_test.vel"),     joinPath(tests, "a/b/c_test.vel"),
        joinPath(tests, "a/z_test.vel"),   joinPath(tests, "a_test.vel"),
        joinPath(tests, "b_test.vel"),
    };
    EXPECT_EQ(cli::sourceFiles(dir.path(), "tests", "_test.vel"), expected);
    // A source folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(cli::sourceFiles(dir.path(), "missing", ".vel").empty());
}

}  // namespace
