/*
 * Checks setup::parseCommandLine for the installer's options: -dir, -parent and three action
 * switches. A valid line yields options whose action is named through actionOf and actionWord. A
 * mistake yields no options, exit status 2 and the error line followed by the usage text. -h and
 * --help yield only the usage, with status 0.
 */
#include <gtest/gtest.h>

#include "setup/options.h"

namespace {

// Must match byte for byte: options in alphabetical order, a value type after options that take
// one, and the help text on the next line after four spaces and a tab.
const char* const kUsage =
    "Usage of VeloraSetup:\n"
    "  -dir string\n    \tdiretório\n"
    "  -parent int\n    \tprocesso pai\n"
    "  -repair\n    \treparar PATH\n"
    "  -rollback\n    \trestaurar\n"
    "  -uninstall\n    \tdesinstalar\n";

TEST(SetupOptions, ActionsFoldersAndParents) {
    struct Case {
        std::vector<std::string> args;
        const char* action;
        const char* dir;
        long long parent;
    };
    // The action follows a fixed precedence, not order: uninstall over rollback over repair, then
    // install. "-rollback --uninstall -repair" gives uninstall, and =false clears a switch. Parent
    // values: 0x10 is 16, 010 is octal 8, 0b11 is 3, 0o17 is 15, +0X1f is 31. A value after a
    // space may begin with a dash, and a repeated -dir keeps the last value.
    const Case cases[] = {
        {{}, "install", "", 0},
        {{"--dir", "/x", "--parent", "42"}, "install", "/x", 42},
        {{"-dir=/x", "-parent=0x10", "--repair"}, "repair", "/x", 16},
        {{"--repair", "--rollback"}, "rollback", "", 0},
        {{"-rollback", "--uninstall", "-repair"}, "uninstall", "", 0},
        // Integers as Go reads them: a base prefix, or a leading 0 for octal.
        {{"-parent=010"}, "install", "", 8},
        {{"-parent=0b11"}, "install", "", 3},
        {{"-parent", "0o17"}, "install", "", 15},
        {{"-parent", "+0X1f"}, "install", "", 31},
        {{"--uninstall=false", "--repair=true"}, "repair", "", 0},
        {{"--dir", "-x", "-parent", "-7"}, "install", "-x", -7},
        {{"--dir=a=b"}, "install", "a=b", 0},
        // "--" and the first word that is no option end the options.
        {{"--", "--repair"}, "install", "", 0},
        {{"extra", "--repair"}, "install", "", 0},
        {{"--dir", "/a", "--dir", "/b"}, "install", "/b", 0},
    };
    for (const Case& c : cases) {
        const setup::ParsedCommandLine parsed = setup::parseCommandLine("VeloraSetup", c.args);
        ASSERT_TRUE(parsed.options.has_value()) << parsed.message;
        EXPECT_STREQ(setup::actionWord(setup::actionOf(*parsed.options)), c.action);
        EXPECT_EQ(parsed.options->dir, c.dir);
        EXPECT_EQ(parsed.options->parent, c.parent);
    }
}

TEST(SetupOptions, MistakesPrintTheUsage) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // "09" fails because the leading 0 means octal and 9 is no octal digit. Twenty nines exceed
    // the 64-bit range, so that row fails on range, not on parsing. Errors name the flag with one
    // dash even when it was given with two.
    const Case cases[] = {
        {{"--bogus"}, "flag provided but not defined: -bogus"},
        {{"--parent", "abc"}, "invalid value \"abc\" for flag -parent: parse error"},
        {{"--parent", "09"}, "invalid value \"09\" for flag -parent: parse error"},
        {{"--parent", "99999999999999999999"}, "invalid value \"99999999999999999999\" for flag -parent: value out of range"},
        {{"--dir"}, "flag needs an argument: -dir"},
        {{"--repair=maybe"}, "invalid boolean value \"maybe\" for -repair: parse error"},
        {{"---dir"}, "bad flag syntax: ---dir"},
        {{"-=x"}, "bad flag syntax: -=x"},
    };
    for (const Case& c : cases) {
        const setup::ParsedCommandLine parsed = setup::parseCommandLine("VeloraSetup", c.args);
        EXPECT_FALSE(parsed.options.has_value());
        EXPECT_EQ(parsed.exitStatus, 2);
        EXPECT_EQ(parsed.message, std::string(c.error) + "\n" + kUsage);
    }
    for (const char* help : {"-h", "--help"}) {
        const setup::ParsedCommandLine parsed = setup::parseCommandLine("VeloraSetup", {help});
        EXPECT_FALSE(parsed.options.has_value());
        EXPECT_EQ(parsed.exitStatus, 0);
        EXPECT_EQ(parsed.message, kUsage);
    }
}

}  // namespace
