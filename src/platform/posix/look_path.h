// The PATH search underneath lookPath, for the code that starts programs.
#pragma once

#include <optional>
#include <string>

namespace platform {

// True for a regular file that this process may execute.
bool isExecutableFile(const std::string& path);

// The first PATH match for `name` (a name without "/"), possibly relative when PATH
// holds an empty or relative entry.
std::optional<std::string> searchPath(const std::string& name);

}  // namespace platform
