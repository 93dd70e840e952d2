// The installer log keeps one event per line, whatever a folder name or an error holds.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "scoped_env.h"
#include "setup/install_log.h"
#include "setup/log_text.h"
#include "support/files.h"

namespace {

TEST(SetupLogText, UnprintableCharactersAreEscapedAsGoQuotesThem) {
    const struct {
        std::string text;
        std::string logged;
    } cases[] = {
        {"install /home/ana/a\nb", "install /home/ana/a\\nb"},
        {std::string("\0\a\b\f\v\r\t\x1b\x7f", 9), "\\x00\\a\\b\\f\\v\\r\\t\\x1b\\x7f"},
        // Line and paragraph separators, a C1 control, spaces and format characters that
        // are not printable.
        {"\u0085\u00a0\u2028\u2029\u200b\ue000\U000e0001", "\\u0085\\u00a0\\u2028\\u2029\\u200b\\ue000\\U000e0001"},
        // Bytes that are no UTF-8, one escape each (a surrogate's encoding is none).
        {"a\xff\xc3 b\xed\xa0\x80", "a\\xff\\xc3 b\\xed\\xa0\\x80"},
        // Printable text stays as it is, backslashes and quotes of Windows paths included.
        {"C:\\Users\\Ana \"Velora\" ção 日本 😀 \\n", "C:\\Users\\Ana \"Velora\" ção 日本 😀 \\n"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(setup::escapeLogText(c.text), c.logged) << c.logged;
}

TEST(SetupLogText, AFolderWithALineFeedStaysOneLogLine) {
    support::TempDir state("velora-log-");
    testing_support::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
    setup::logInstall("install /home/ana/a\nb");
    setup::logInstall("Completed successfully");
    const std::string log = support::readFile(state.path() + "/VeloraInstaller/install.log");
    static const std::regex expected(
        R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d) install /home/ana/a\\nb\n)"
        R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d) Completed successfully\n)");
    EXPECT_TRUE(std::regex_match(log, expected)) << log;
}

}  // namespace
