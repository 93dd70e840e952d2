/*
 * Tests host facts used elsewhere. These are splitting PATH-style lists under the Unix and the
 * Windows rule, choosing the user configuration folder, reading the environment and the running
 * executable's path, and naming the host OS and architecture. Cases that depend on the environment
 * set their variables through ScopedEnv, so each case sees exactly the values in its table and the
 * earlier values return afterwards. The last test asks the go command itself and is skipped when
 * go is not on PATH.
 */
#include "platform/host.h"

#include <gtest/gtest.h>

#include "platform/path_list.h"
#include "platform/process.h"
#include "scoped_env.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"

namespace {

using testing_support::ScopedEnv;
using List = std::vector<std::string>;

// Outputs of Go's filepath.SplitList on Unix.
TEST(PathList, UnixRuleKeepsEmptyEntries) {
    const std::pair<const char*, List> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a:b", {"a", "b"}},
        {":a", {"", "a"}},
        {"a:", {"a", ""}},
        {"::", {"", "", ""}},
        {"/usr/bin:/bin", {"/usr/bin", "/bin"}},
        {"\"/q:x\"", {"\"/q", "x\""}},  // quotes mean nothing here
    };
    // The generic splitPathList is checked against the Unix table too, since on this host it must
    // follow the Unix rule.
    for (const auto& [list, entries] : cases) {
        EXPECT_EQ(platform::splitUnixPathList(list), entries) << list;
        EXPECT_EQ(platform::splitPathList(list), entries) << list;
    }
}

// Outputs of Go's filepath.SplitList on Windows.
TEST(PathList, WindowsRuleKeepsQuotedSeparatorsAndDropsQuotes) {
    // A double quote toggles whether ';' separates and is itself removed, and an unterminated
    // quote runs to the end; an empty list gives no entries, but a lone pair of quotes gives one
    // empty entry.
    const std::pair<const char*, List> cases[] = {
        {"", {}},
        {";", {"", ""}},
        {"a;b", {"a", "b"}},
        {R"("C:\a;b";D:\x)", {R"(C:\a;b)", R"(D:\x)"}},
        {"a;;b;", {"a", "", "b", ""}},
        {R"("a"b";c)", {"ab;c"}},
        {R"("unterminated;x)", {"unterminated;x"}},
        {R"(C:\Go\bin;"C:\Program Files\Velora\bin")", {R"(C:\Go\bin)", R"(C:\Program Files\Velora\bin)"}},
        {R"("")", {""}},
    };
    for (const auto& [list, entries] : cases) EXPECT_EQ(platform::splitWindowsPathList(list), entries) << list;
}

TEST(Host, UserConfigDirFollowsXdgThenHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string result;  // the folder, or the error text
    };
    // An empty XDG_CONFIG_HOME falls back to HOME/.config just as an unset one does, an empty HOME
    // counts as undefined, and a relative XDG path is an error instead of a fallback.
    const Case cases[] = {
        {"/cfg", "/home/u", "/cfg"},
        {"", "/home/u", "/home/u/.config"},
        {std::nullopt, "/home/u", "/home/u/.config"},
        {"relative/cfg", "/home/u", "path in $XDG_CONFIG_HOME is relative"},
        {std::nullopt, std::nullopt, "neither $XDG_CONFIG_HOME nor $HOME are defined"},
        {"", "", "neither $XDG_CONFIG_HOME nor $HOME are defined"},
    };
    for (const Case& c : cases) {
        // Both guards live only for this loop pass, so each case starts from its own values.
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        std::string result;
        try {
            result = platform::userConfigDir();
        } catch (const support::Error& e) {
            result = std::string(e.text());
        }
        EXPECT_EQ(result, c.result) << c.xdg.value_or("<unset>") << " " << c.home.value_or("<unset>");
    }
}

TEST(Host, EnvironmentAndExecutable) {
    ScopedEnv set("VELORA_HOST_TEST", std::string("value"));
    ScopedEnv unset("VELORA_HOST_TEST_UNSET", std::nullopt);
    EXPECT_EQ(platform::getEnv("VELORA_HOST_TEST"), "value");
    // getEnv gives the empty string for an unset variable, so it cannot tell unset from empty.
    EXPECT_EQ(platform::getEnv("VELORA_HOST_TEST_UNSET"), "");

    const std::string self = platform::executablePath();
    // The path must be absolute, exist, and name the unit-test binary itself.
    EXPECT_EQ(self.front(), '/');
    EXPECT_EQ(support::baseName(self), "velora_unit_tests");
    EXPECT_TRUE(support::exists(self));
    // On this host executableName adds nothing to the name it is given.
    EXPECT_EQ(platform::executableName("velora"), "velora");
}

// The names must be the ones Go uses, since they are handed to GOOS and GOARCH.
TEST(Host, OsAndArchAreGoNames) {
    if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH";
    platform::ProcessSpec spec;
    spec.program = "go";
    spec.args = {"env", "GOHOSTOS", "GOHOSTARCH"};
    spec.stdoutMode = platform::Stream::Capture;
    // go env prints each requested variable on its own line, in the order asked.
    const std::string expected = std::string(platform::hostOS()) + "\n" + std::string(platform::hostArch()) + "\n";
    EXPECT_EQ(platform::runChecked(spec).out, expected);
}

}  // namespace
