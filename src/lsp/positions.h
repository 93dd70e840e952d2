// Positions as the protocol counts them (zero-based lines, UTF-16 code units within a
// line) against byte offsets into UTF-8 text, and the compiler's one-based columns
// counted in characters.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace lsp {

struct Position {
    int line = 0;
    int character = 0;  // UTF-16 code units from the start of the line
    friend bool operator==(const Position&, const Position&) = default;
};

struct Range {
    Position start;
    Position end;
    friend bool operator==(const Range&, const Range&) = default;
};

// UTF-16 code units of a UTF-8 piece: two for a character beyond U+FFFF, one for any
// other character and for each byte that is not UTF-8 (an editor shows it as U+FFFD).
std::size_t utf16Length(std::string_view text) noexcept;

// The byte within `line` where its UTF-16 unit `units` starts; the end of the line
// when the line is shorter. A position inside a surrogate pair stands before the pair.
std::size_t byteOfUtf16(std::string_view line, std::size_t units) noexcept;

// The byte within `line` of the one-based character column `column` (the compiler's
// count, a byte that is not UTF-8 being one character); the end when the line is shorter.
std::size_t byteOfColumn(std::string_view line, int column) noexcept;

// The start of every line of a text. Lines end at "\n"; a "\r" before it belongs to
// the line end, not to the line.
class LineIndex {
public:
    explicit LineIndex(std::string_view text);

    std::size_t lineCount() const noexcept { return starts_.size(); }
    // The text of line `line` (zero-based) without its line end; empty past the end.
    std::string_view line(std::size_t line) const noexcept;
    std::size_t lineStart(std::size_t line) const noexcept;

    // The byte offset of a position; a line past the end gives the end of the text, a
    // character past the end of its line the end of the line.
    std::size_t offset(Position position) const noexcept;
    // The position of a byte offset (clamped to the text).
    Position position(std::size_t offset) const noexcept;
    // The position of the end of the text.
    Position end() const noexcept { return position(text_.size()); }

private:
    std::string_view text_;
    std::vector<std::size_t> starts_;
};

}  // namespace lsp
