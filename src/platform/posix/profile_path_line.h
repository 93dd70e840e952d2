// The line that puts a Velora installation's bin folder on the PATH of login and
// interactive shells on Linux: export PATH="<dir>/bin:$PATH"  # Velora
// The setup program writes it into ~/.profile and ~/.bashrc; doctor reads it back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The marked line for `binDir`; ", $, ` and \ in the folder are escaped for the shell.
std::string profilePathLine(const std::string& binDir);

// The folder a marked line adds, as written (still escaped); nothing for other lines.
std::optional<std::string_view> profileLineFolder(std::string_view line);

// A folder as written in a marked line without the backslashes that escape a double
// quote, dollar, backquote or backslash inside double quotes, as the shell reads it
// (variables are not expanded).
std::string unescapeProfileFolder(std::string_view written);

}  // namespace platform
