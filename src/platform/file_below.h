// Reading a file that must lie below a folder, for servers that hand out files by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The content of the regular file `relative` ('/' between plain names) below the
// folder `base`; nothing when it is missing, not a regular file or unreadable. On
// POSIX hosts each folder is opened inside the one before and no name on the way may
// be a link, so a name swapped for a link after the caller resolved the path cannot
// lead the read elsewhere; on Windows the joined path is read.
std::optional<std::string> readFileBelow(const std::string& base, std::string_view relative);

}  // namespace platform
