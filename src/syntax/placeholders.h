// Placeholders of interpolated strings: "{name}", where the name follows the lexer's
// identifier rule, so any name a program can declare fits. Other text in braces, such
// as {1} or { x }, is not a placeholder.
#pragma once

#include <cstddef>
#include <string_view>

namespace compiler {

// The length of the placeholder starting at `at` (which holds "{"), or 0.
std::size_t placeholderAt(std::string_view text, std::size_t at) noexcept;

}  // namespace compiler
