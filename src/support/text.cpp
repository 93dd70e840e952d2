/*
 * Trimming, byte-order-mark removal, prefix and suffix tests and splitting, returning views into
 * the caller's text, which must outlive them. trimSpace classifies characters through
 * spaceWidthAt, which decodes with decodeRune and tests with isSpace. As a result, multi-byte
 * white space is trimmed whole and invalid bytes are judged one at a time.
 */
#include "support/text.h"

#include "support/unicode.h"
#include "support/utf8.h"

namespace support {
namespace {

// Width of the white-space character at `pos`, or 0.
int spaceWidthAt(std::string_view text, std::size_t pos) noexcept {
    const auto c = static_cast<unsigned char>(text[pos]);
    // ASCII white space is the space plus tab, line feed, vertical tab, form feed and carriage
    // return (\t through \r).
    if (c < 0x80) return (c == ' ' || (c >= '\t' && c <= '\r')) ? 1 : 0;
    const DecodedRune d = decodeRune(text, pos);
    return isSpace(d.rune) ? d.width : 0;
}

}  // namespace

std::string_view withoutByteOrderMark(std::string_view text) noexcept {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    if (text.substr(0, kMark.size()) == kMark) text.remove_prefix(kMark.size());
    return text;
}

std::string_view trimSpace(std::string_view text) noexcept {
    std::size_t start = 0;
    while (start < text.size()) {
        const int width = spaceWidthAt(text, start);
        if (width == 0) break;
        start += static_cast<std::size_t>(width);
    }
    std::size_t end = text.size();
    while (end > start) {
        // Step back to the first byte of the last character.
        std::size_t begin = end - 1;
        // At most three continuation bytes are stepped over, the longest tail of a four-byte
        // sequence, and never into the part already trimmed at the front.
        while (begin > start && end - begin < 4 &&
               (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) {
            --begin;
        }
        const DecodedRune d = decodeRune(text, begin);
        if (begin + static_cast<std::size_t>(d.width) != end) begin = end - 1;  // invalid tail byte
        const int width = spaceWidthAt(text, begin);
        if (width == 0 || begin + static_cast<std::size_t>(width) != end) break;
        end = begin;
    }
    return text.substr(start, end - start);
}

bool hasPrefix(std::string_view text, std::string_view prefix) noexcept {
    return text.substr(0, prefix.size()) == prefix;
}

bool hasSuffix(std::string_view text, std::string_view suffix) noexcept {
    // The size check must come first because substr throws when its start is past the end.
    // hasPrefix needs no check, since substr(0, n) clamps.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        // Empty text gives one empty part, and "a,,b," with ',' gives "a", "", "b" and "".
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace support
