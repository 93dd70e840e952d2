// The command line of a Windows program: one string, which the program itself splits
// into words. These are the rules of the C runtime (and of Go's own programs), written
// as pure functions so that they can be tested on any host.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// `argument` written so that the split below gives it back unchanged, as Go's
// syscall.EscapeArg: left alone unless it holds a space, tab, quote or backslash; an
// empty argument is ""; quotes are preceded by a backslash, backslashes are doubled
// only where a quote follows them, and the whole is quoted when it holds a space or tab.
std::string quoteWindowsArgument(std::string_view argument);

// The words joined into one command line, each quoted as above, one space apart.
std::string windowsCommandLine(std::span<const std::string> words);

// The words of a command line, as Go's programs read theirs (and CommandLineToArgvW
// does): spaces and tabs separate words outside quotes; 2n backslashes before a quote
// give n backslashes and the quote opens or closes a quoted part, 2n+1 give n and a
// literal quote; other backslashes are literal; "" inside a quoted part is a literal
// quote that also closes it.
std::vector<std::string> splitWindowsCommandLine(std::string_view line);

// UTF-16 units that `text` (UTF-8) takes; an invalid byte becomes one U+FFFD.
std::size_t utf16Length(std::string_view text) noexcept;

}  // namespace platform
