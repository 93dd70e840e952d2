/*
 * Applies one didChange edit: a change with a range replaces the bytes between its two offsets in
 * the current text, and one without a range replaces all of it.
 */
#include "lsp/document.h"

#include <algorithm>

namespace lsp {

void applyChange(std::string& text, const TextChange& change) {
    if (!change.range) {
        text = change.text;
        return;
    }
    const LineIndex lines(text);
    const std::size_t start = lines.offset(change.range->start);
    const std::size_t end = std::max(start, lines.offset(change.range->end));
    text.replace(start, end - start, change.text);
}

}  // namespace lsp
