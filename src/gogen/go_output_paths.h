// The go command shortens paths in the compiler's messages: every folder above the
// package being built that is shorter to write relative to go's working folder is
// rewritten so, and /tmp/proj/main.vel seen from /tmp/velora-1a2b becomes
// ../proj/main.vel (on Windows C:\Users\ana\proj\main.vel seen from
// C:\Users\ana\AppData\Local\Temp\velora-1a2b becomes ..\..\..\..\proj\main.vel). The
// generated code names the .vel files by the paths velora's own messages use; this
// undoes go's rewrite for them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace compiler {

// Whose path rules the go command follows: the running host's, unless a test asks.
enum class PathStyle { Unix, Windows };
#ifdef _WIN32
inline constexpr PathStyle kHostPathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kHostPathStyle = PathStyle::Unix;
#endif

// How go writes `path` in the output of a build run in `goWorkDir` (both absolute).
std::string goShortPath(std::string_view path, std::string_view goWorkDir, PathStyle style = kHostPathStyle);

// `output` with every source path written as go shortens it put back as it is.
std::string restoreSourcePaths(std::string_view output, std::string_view goWorkDir,
                               const std::vector<std::string>& sourcePaths, PathStyle style = kHostPathStyle);

}  // namespace compiler
