// Lexical path rules of both hosts, as Go's path/filepath has them on Unix and on
// Windows, written as pure functions so that each host's rules can be tested on any
// host. cleanPath, parentDir and baseName (files.h) use the running host's; joinPath
// too on Windows, while on Linux it keeps its plain join without cleaning.
#pragma once

#include <string>
#include <string_view>

namespace support {

// Unix: "/" is the only separator.
std::string unixJoinPath(std::string_view base, std::string_view name);
std::string unixCleanPath(std::string_view path);
std::string unixParentDir(std::string_view path);
std::string unixBaseName(std::string_view path);
bool unixIsAbsolute(std::string_view path);

// Windows: "\" and "/" both separate, "\" is written; a volume name ("C:",
// "\\server\share") leads the path; cleaning writes "\" everywhere.
std::string windowsVolumeName(std::string_view path);
std::string windowsJoinPath(std::string_view base, std::string_view name);
std::string windowsCleanPath(std::string_view path);
std::string windowsParentDir(std::string_view path);
std::string windowsBaseName(std::string_view path);
bool windowsIsAbsolute(std::string_view path);

// The running host's rule.
bool isAbsolutePath(std::string_view path);
// Whether c separates path elements on the running host.
bool isPathSeparator(char c) noexcept;
// The separator the running host writes ('/' or '\\').
char pathSeparator() noexcept;

}  // namespace support
