/*
 * Converts between byte offsets into UTF-8 text, protocol positions counted in UTF-16 units, and
 * the compiler's one-based character columns. ASCII bytes are counted directly, and any other byte
 * goes through support::decodeRune, whose width moves the scan forward. LineIndex records every
 * line start once, so offset and position need only a binary search plus one scan of a single
 * line.
 */
#include "lsp/positions.h"

#include <algorithm>
#include <cstring>

#include "support/utf8.h"

namespace lsp {

std::size_t utf16Length(std::string_view text) noexcept {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // ASCII takes one byte and one unit, so there is no decoding.
        if (c < 0x80) {
            ++units;
            ++i;
            continue;
        }
        const support::DecodedRune r = support::decodeRune(text, i);
        // A rune above U+FFFF is a surrogate pair in UTF-16, so it counts as two units.
        units += r.rune > 0xFFFF ? 2 : 1;
        i += static_cast<std::size_t>(r.width);
    }
    return units;
}

std::size_t byteOfUtf16(std::string_view line, std::size_t units) noexcept {
    std::size_t i = 0;
    std::size_t counted = 0;
    while (i < line.size() && counted < units) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x80) {
            ++counted;
            ++i;
            continue;
        }
        const support::DecodedRune r = support::decodeRune(line, i);
        const std::size_t width = r.rune > 0xFFFF ? 2 : 1;
        // For example, asking for unit 1 on a line that starts with an emoji gives 0 + 2 > 1, so
        // the loop stops at byte 0, before the pair.
        if (counted + width > units) break;  // inside a surrogate pair
        counted += width;
        i += static_cast<std::size_t>(r.width);
    }
    return i;
}

std::size_t byteOfColumn(std::string_view line, int column) noexcept {
    std::size_t i = 0;
    for (int c = 1; c < column && i < line.size(); ++c) {
        const support::DecodedRune r = support::decodeRune(line, i);
        // Taking the maximum with 1 makes every column advance at least one byte.
        i += static_cast<std::size_t>(std::max(r.width, 1));
    }
    return i;
}

LineIndex::LineIndex(std::string_view text) : text_(text) {
    starts_.push_back(0);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin; p != end;) {
        const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (found == nullptr) break;
        p = static_cast<const char*>(found) + 1;
        // A text ending in "\n" gets a final empty line that starts at text_.size().
        starts_.push_back(static_cast<std::size_t>(p - begin));
    }
}

std::size_t LineIndex::lineStart(std::size_t line) const noexcept {
    return line < starts_.size() ? starts_[line] : text_.size();
}

std::string_view LineIndex::line(std::size_t line) const noexcept {
    if (line >= starts_.size()) return {};
    const std::size_t start = starts_[line];
    // A line ends one byte before the next start, which drops its "\n". The last line runs to the
    // end of the text.
    std::size_t end = line + 1 < starts_.size() ? starts_[line + 1] - 1 : text_.size();
    // A "\r" is dropped only before a "\n". A "\r" that ends the last line stays in its text.
    if (end > start && text_[end - 1] == '\r' && line + 1 < starts_.size()) --end;
    return text_.substr(start, end - start);
}

std::size_t LineIndex::offset(Position position) const noexcept {
    if (position.line < 0) return 0;
    const auto n = static_cast<std::size_t>(position.line);
    if (n >= starts_.size()) return text_.size();
    const std::size_t units = position.character < 0 ? 0 : static_cast<std::size_t>(position.character);
    return starts_[n] + byteOfUtf16(line(n), units);
}

Position LineIndex::position(std::size_t offset) const noexcept {
    offset = std::min(offset, text_.size());
    // The first start past the offset follows the offset's line. For example, with starts {0, 4}
    // and offset 4, after points past the 4, so n = 1.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const auto n = static_cast<std::size_t>(after - starts_.begin()) - 1;
    const std::string_view text = line(n);
    // An offset that falls between a line's text and its "\n" (the "\r" of "\r\n") is clamped to
    // the line's length.
    const std::size_t within = std::min(offset - starts_[n], text.size());
    return {static_cast<int>(n), static_cast<int>(utf16Length(text.substr(0, within)))};
}

}  // namespace lsp
