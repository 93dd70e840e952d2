// Expected texts are those of Go's syscall.EscapeArg and of the split Go programs
// make of their own command line on Windows.
#include "platform/windows_command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsCommandLine, QuotesOnlyWhatTheSplitWouldChange) {
    const struct {
        std::string argument, quoted;
    } cases[] = {
        {"", R"("")"},
        {"abc", "abc"},
        {"a b", R"("a b")"},
        {"a\tb", "\"a\tb\""},
        {R"(a"b)", R"(a\"b)"},
        {R"(a\b)", R"(a\b)"},
        {R"(a\\"b)", R"(a\\\\\"b)"},
        {R"(tr\)", R"(tr\)"},
        {R"(tr sp\)", R"("tr sp\\")"},
        {R"(C:\Program Files\Go\)", R"("C:\Program Files\Go\\")"},
        {R"(")", R"(\")"},
        {R"(x" y)", R"("x\" y")"},
        {R"(\\ )", R"("\\ ")"},
        {R"(\\server\share)", R"(\\server\share)"},
        {"-ldflags=-s -w", R"("-ldflags=-s -w")"},
        {"ã é", R"("ã é")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::quoteWindowsArgument(c.argument), c.quoted) << c.argument;
        EXPECT_EQ(platform::splitWindowsCommandLine(c.quoted), std::vector<std::string>{c.argument}) << c.quoted;
    }
}

TEST(WindowsCommandLine, JoinedWordsSplitBackUnchanged) {
    const std::vector<std::string> words = {R"(C:\Program Files\Go\bin\go.exe)", "build", "", R"(say "hi")",
                                            "-ldflags=-s -w", R"(C:\temp dir\)", "\t", "日本"};
    const std::string line = platform::windowsCommandLine(words);
    EXPECT_EQ(line, R"("C:\Program Files\Go\bin\go.exe" build "" "say \"hi\"" "-ldflags=-s -w" "C:\temp dir\\" )"
                    "\"\t\" 日本");
    EXPECT_EQ(platform::splitWindowsCommandLine(line), words);
}

TEST(WindowsCommandLine, SplitsAsGoProgramsDo) {
    const struct {
        std::string line;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"  a   ", {"a"}},
        {R"("")", {""}},
        {R"(a\\b)", {R"(a\\b)"}},
        {R"(a\\)", {R"(a\\)"}},
        {R"(a\\\\"b c")", {R"(a\\b c)"}},
        {R"(a\\\"b)", {R"(a\"b)"}},
        {R"("a\\")", {R"(a\)"}},
        {R"("a b"c d)", {"a bc", "d"}},
        {R"("a""b")", {R"(a"b)"}},
        {R"(a"" b)", {"a", "b"}},
        {R"("unterminated \"x)", {R"(unterminated "x)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::splitWindowsCommandLine(c.line), c.words) << c.line;
}

TEST(WindowsCommandLine, CountsUtf16Units) {
    EXPECT_EQ(platform::utf16Length(""), 0u);
    EXPECT_EQ(platform::utf16Length("abc"), 3u);
    EXPECT_EQ(platform::utf16Length("ã日"), 2u);
    EXPECT_EQ(platform::utf16Length("😀"), 2u);  // a surrogate pair
    EXPECT_EQ(platform::utf16Length("a\xff"), 2u);  // an invalid byte becomes one U+FFFD
}

}  // namespace
