#include "gogen/go_output_paths.h"

#include <gtest/gtest.h>

namespace {

TEST(GoOutputPaths, ShortPathFollowsTheGoCommand) {
    struct Case {
        const char* path;
        const char* workDir;
        const char* shortened;
    };
    const Case cases[] = {
        {"/tmp/proj/main.vel", "/tmp/velora-1a2b", "../proj/main.vel"},            // /tmp is shorter as ..
        {"/home/ana/proj/main.vel", "/tmp/velora-1a2b", "/home/ana/proj/main.vel"},  // only / in common
        {"/tmp/a/b/main.vel", "/tmp/x/y/z/w", "/tmp/a/b/main.vel"},                // ../../../.. is longer than /tmp
        {"/tmp/velora-12/main.vel", "/tmp/velora-1", ".2/main.vel"},               // a plain text prefix, as go does
        {"main.vel", "/tmp/velora-1", "main.vel"},
    };
    for (const Case& c : cases) EXPECT_EQ(compiler::goShortPath(c.path, c.workDir), c.shortened) << c.path;
}

TEST(GoOutputPaths, RestoresPositionsOnly) {
    const std::string output =
        "# velapp\n../proj/main.vel:5: cannot use x\n\t../proj/main.vel:6 +0x1d\n"
        "see ../proj/main.vel:7: here\nx../proj/main.vel:8: untouched\n../proj/main.vel is not a position\n";
    EXPECT_EQ(compiler::restoreSourcePaths(output, "/tmp/velora-1a2b", {"/tmp/proj/main.vel", "/home/a/b.vel"}),
              "# velapp\n/tmp/proj/main.vel:5: cannot use x\n\t/tmp/proj/main.vel:6 +0x1d\n"
              "see /tmp/proj/main.vel:7: here\nx../proj/main.vel:8: untouched\n../proj/main.vel is not a position\n");
}

}  // namespace
