// The project a command works on: its root folder, its build target and its files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The project root: the nearest folder upwards from the current one that holds
// velora.toml (it must also hold main.vel), else the nearest holding main.vel.
std::string root();

// The build target named by the first `target = ...` line of velora.toml; "basic"
// when the file or the line is missing.
std::string target(const std::string& projectRoot);

// Regular files below projectRoot/subdir whose path ends with `suffix`, in sorted
// depth-first order; symbolic links are skipped. A missing folder gives no files.
std::vector<std::string> sourceFiles(const std::string& projectRoot, std::string_view subdir,
                                     std::string_view suffix);

}  // namespace cli
