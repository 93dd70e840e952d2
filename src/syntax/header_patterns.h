// The fixed line patterns of source headers, matched by hand: they run on every line
// of every file, so each is one linear scan. White space here is the ASCII set
// tab, line feed, form feed, carriage return and space; letters and digits are ASCII.
#pragma once

#include <optional>
#include <string_view>

namespace compiler {

// ^\s*module\s+([a-z][a-z0-9_]*)\s*$ : the module name.
std::optional<std::string_view> matchModuleHeader(std::string_view line) noexcept;

// ^\s*import\s+([a-z][a-z0-9_.]*)\s*$ : the imported name.
std::optional<std::string_view> matchImportLine(std::string_view line) noexcept;

// ^[a-z][a-z0-9_]*$ : one dot-separated part of a project module name.
bool isModulePart(std::string_view part) noexcept;

}  // namespace compiler
