/*
 * Tests two helpers that work on the paths in the go command's output. goShortPath predicts how go
 * prints a source path relative to the build's work directory, and restoreSourcePaths turns those
 * shortened paths back into the absolute source paths it is given. Each case fixes a PathStyle, so
 * Unix and Windows rules are both checked on any host. The restore tests use shortened forms that
 * agree with the goShortPath cases, so both helpers must stay in step.
 */
#include "gogen/go_output_paths.h"

#include <gtest/gtest.h>

namespace {

using compiler::PathStyle;

// The work directory is matched as plain text and replaced by ".", or a shared leading folder by
// "..", but only when the result is shorter. For example, "/tmp/velora-12/main.vel" under
// "/tmp/velora-1" loses the prefix "/tmp/velora-1" and becomes ".2/main.vel", even though
// "velora-12" is a different folder.
TEST(GoOutputPaths, ShortPathFollowsTheGoCommand) {
    struct Case {
        PathStyle style;
        const char* path;
        const char* workDir;
        const char* shortened;
    };
    const Case cases[] = {
        // /tmp is shorter as ..
        {PathStyle::Unix, "/tmp/proj/main.vel", "/tmp/velora-1a2b", "../proj/main.vel"},
        // only / in common
        {PathStyle::Unix, "/home/ana/proj/main.vel", "/tmp/velora-1a2b", "/home/ana/proj/main.vel"},
        // ../../../.. is longer than /tmp
        {PathStyle::Unix, "/tmp/a/b/main.vel", "/tmp/x/y/z/w", "/tmp/a/b/main.vel"},
        // a plain text prefix, as go does
        {PathStyle::Unix, "/tmp/velora-12/main.vel", "/tmp/velora-1", ".2/main.vel"},
        {PathStyle::Unix, "main.vel", "/tmp/velora-1", "main.vel"},
        // C:\Users\ana is longer than ..\..\..\..
        {PathStyle::Windows, R"(C:\Users\ana\proj\main.vel)", R"(C:\Users\ana\AppData\Local\Temp\velora-1a2b)",
         R"(..\..\..\..\proj\main.vel)"},
        // go also replaces the folder written with "/"
        {PathStyle::Windows, "C:/Users/ana/proj/main.vel", R"(C:\Users\ana\AppData\Local\Temp\velora-1a2b)",
         R"(..\..\..\..)" "/proj/main.vel"},
        {PathStyle::Windows, R"(D:\proj\main.vel)", R"(C:\Temp\velora-1)", R"(D:\proj\main.vel)"},
        // the drive's root "C:\" is longer than "..", and go replaces it, separator included
        {PathStyle::Windows, R"(C:\proj\main.vel)", R"(C:\velora-1)", R"(..proj\main.vel)"},
        {PathStyle::Windows, R"(proj\main.vel)", R"(C:\velora-1)", R"(proj\main.vel)"},
        {PathStyle::Windows, "/tmp/proj/main.vel", "/tmp/velora-1a2b", "/tmp/proj/main.vel"},  // no drive: not absolute
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compiler::goShortPath(c.path, c.workDir, c.style), c.shortened) << c.path << " in " << c.workDir;
    }
}

// A shortened path is restored only where it reads as a position: at the start of a line, after a
// tab or after a space, and followed by ":line". "x../proj/main.vel:8" is glued to a letter and
// the last line has no line number, so both stay as written; the unused source "/home/a/b.vel"
// changes nothing.
TEST(GoOutputPaths, RestoresPositionsOnly) {
    const std::string output =
        "# velapp\n../proj/main.vel:5: cannot use x\n\t../proj/main.vel:6 +0x1d\n"
        "see ../proj/main.vel:7: here\nx../proj/main.vel:8: untouched\n../proj/main.vel is not a position\n";
    EXPECT_EQ(compiler::restoreSourcePaths(output, "/tmp/velora-1a2b", {"/tmp/proj/main.vel", "/home/a/b.vel"},
                                           PathStyle::Unix),
              "# velapp\n/tmp/proj/main.vel:5: cannot use x\n\t/tmp/proj/main.vel:6 +0x1d\n"
              "see /tmp/proj/main.vel:7: here\nx../proj/main.vel:8: untouched\n../proj/main.vel is not a position\n");
}

TEST(GoOutputPaths, RestoresWindowsPathsInEitherSpelling) {
    const std::string output =
        "# velapp\n..\\..\\..\\..\\proj\\main.vel:5: cannot use x\n"
        "..\\..\\..\\..\\proj\\src\\util\\util.vel:2: undefined: y\n"
        "..\\..\\..\\../proj/main.vel:7: written with slashes\n";
    EXPECT_EQ(compiler::restoreSourcePaths(output, R"(C:\Users\ana\AppData\Local\Temp\velora-1a2b)",
                                           {R"(C:\Users\ana\proj\main.vel)", R"(C:\Users\ana\proj\src\util\util.vel)"},
                                           PathStyle::Windows),
              "# velapp\nC:\\Users\\ana\\proj\\main.vel:5: cannot use x\n"
              "C:\\Users\\ana\\proj\\src\\util\\util.vel:2: undefined: y\n"
              "C:\\Users\\ana\\proj\\main.vel:7: written with slashes\n");
}

}  // namespace
