// The list rules of the PATH variable, written as pure functions so that each host's
// rule can be tested on any host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Unix rule, as Go's filepath.SplitList: ":" separates entries, empty entries are
// kept, nothing else is interpreted; an empty list has no entries.
std::vector<std::string> splitUnixPathList(std::string_view list);

// Windows rule, as Go's filepath.SplitList there: ";" separates entries except inside
// double quotes, and all double quotes are then removed; an empty list has no entries.
std::vector<std::string> splitWindowsPathList(std::string_view list);

}  // namespace platform
