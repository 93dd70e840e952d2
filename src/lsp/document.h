// The text of a document the editor has open: what the editor shows, saved or not.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lsp/positions.h"

namespace lsp {

struct Document {
    std::string uri;   // as the editor wrote it: answers about the document use it
    std::string path;  // what the compiler opens
    std::string text;
    long long version = 0;
};

// One change of textDocument/didChange: a range replaced by a text, or, without a
// range, the whole text.
struct TextChange {
    std::optional<Range> range;
    std::string text;
};

// Applies one change to `text`. A range is read against the text as it is before the
// change; positions past the end of a line or of the text are taken as those ends,
// and an end before its start as the start.
void applyChange(std::string& text, const TextChange& change);

}  // namespace lsp
