/*
 * Measures an interpolation placeholder at a brace: its identifier plus the closing brace.
 */
#include "syntax/placeholders.h"

#include "support/unicode.h"

namespace compiler {

std::size_t placeholderAt(std::string_view text, std::size_t at) noexcept {
    const std::size_t end = at + 1 + support::identifierLength(text.substr(at + 1));
    if (end == at + 1 || end >= text.size() || text[end] != '}') return 0;
    // For "{ab}" at 0, end is 3, giving 4.
    return end + 1 - at;
}

}  // namespace compiler
