// The text of one installer log line. Folder names and error texts reach the log as
// they are, and a line feed in a folder name would start a line that looks like an
// event of its own.
#pragma once

#include <string>
#include <string_view>

namespace setup {

// `text` with every character that is not printable escaped as Go's strconv.Quote
// escapes it (\n, \t, \x1b, \x7f, \u0085, \u2028; an invalid UTF-8 byte as \xNN), and
// everything else, double quotes and backslashes included, as it is: Windows paths keep
// their single backslashes.
std::string escapeLogText(std::string_view text);

}  // namespace setup
