// UTF-8 with Go's rules (unicode/utf8): overlong forms, surrogates, code points
// beyond U+10FFFF and truncated sequences decode as U+FFFD one byte wide.
#include "support/utf8.h"

#include <cstdint>
#include <cstring>

namespace support {
namespace {

// The top bit of each of eight bytes; a word ANDed with it is zero only when every byte is below
// 0x80, whatever the byte order.
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// True when the 8 bytes at `p` are all ASCII.
inline bool asciiWord(const char* p) noexcept {
    std::uint64_t word;
    // memcpy reads the eight bytes without any alignment or aliasing requirement on p.
    std::memcpy(&word, p, sizeof word);
    return (word & kHighBits) == 0;
}

}  // namespace

DecodedRune decodeRune(std::string_view text, std::size_t pos) noexcept {
    if (pos >= text.size()) return {kReplacementChar, 0};
    const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + pos;
    const std::size_t n = text.size() - pos;
    const unsigned char b0 = s[0];
    if (b0 < 0x80) return {b0, 1};

    // Length of the sequence and the accepted range of its second byte.
    int size;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 < 0xC2) {
        return {kReplacementChar, 1};  // continuation byte or overlong C0/C1
    } else if (b0 < 0xE0) {
        size = 2;
    } else if (b0 < 0xF0) {
        size = 3;
        // Narrowing the second byte's range rejects bad sequences early: E0 80 80 is refused
        // because 0x80 < 0xA0. Likewise ED A0 80, which would be U+D800, is refused because 0xA0 >
        // 0x9F.
        if (b0 == 0xE0) lo = 0xA0;        // overlong
        else if (b0 == 0xED) hi = 0x9F;   // surrogates
    } else if (b0 < 0xF5) {
        size = 4;
        if (b0 == 0xF0) lo = 0x90;        // overlong
        else if (b0 == 0xF4) hi = 0x8F;   // beyond U+10FFFF
    } else {
        return {kReplacementChar, 1};
    }
    if (n < static_cast<std::size_t>(size)) {
        // Go still reports width 1 for a truncated sequence.
        return {kReplacementChar, 1};
    }
    const unsigned char b1 = s[1];
    if (b1 < lo || b1 > hi) return {kReplacementChar, 1};
    if (size == 2) {
        // For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, two bytes wide.
        return {static_cast<char32_t>((b0 & 0x1Fu) << 6 | (b1 & 0x3Fu)), 2};
    }
    const unsigned char b2 = s[2];
    // Third and fourth bytes need only be continuation bytes, since the lead and second byte
    // already fixed the range.
    if (b2 < 0x80 || b2 > 0xBF) return {kReplacementChar, 1};
    if (size == 3) {
        return {static_cast<char32_t>((b0 & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu)), 3};
    }
    const unsigned char b3 = s[3];
    if (b3 < 0x80 || b3 > 0xBF) return {kReplacementChar, 1};
    return {static_cast<char32_t>((b0 & 0x07u) << 18 | (b1 & 0x3Fu) << 12 | (b2 & 0x3Fu) << 6 |
                                  (b3 & 0x3Fu)),
            4};
}

void appendRune(std::string& out, char32_t r) {
    if (r < 0x80) {
        out.push_back(static_cast<char>(r));
        return;
    }
    // Replacement happens only on the multi-byte path, and U+FFFD then takes the three-byte
    // branch.
    if (!validRune(r)) r = kReplacementChar;
    char buf[4];
    std::size_t n;
    if (r < 0x800) {
        buf[0] = static_cast<char>(0xC0 | (r >> 6));
        buf[1] = static_cast<char>(0x80 | (r & 0x3F));
        n = 2;
    } else if (r < 0x10000) {
        // For U+20AC: 0x20AC >> 12 = 2, (0x20AC >> 6) & 0x3F = 0x02 and 0x20AC & 0x3F = 0x2C,
        // giving E2 82 AC.
        buf[0] = static_cast<char>(0xE0 | (r >> 12));
        buf[1] = static_cast<char>(0x80 | ((r >> 6) & 0x3F));
        buf[2] = static_cast<char>(0x80 | (r & 0x3F));
        n = 3;
    } else {
        buf[0] = static_cast<char>(0xF0 | (r >> 18));
        buf[1] = static_cast<char>(0x80 | ((r >> 12) & 0x3F));
        buf[2] = static_cast<char>(0x80 | ((r >> 6) & 0x3F));
        buf[3] = static_cast<char>(0x80 | (r & 0x3F));
        n = 4;
    }
    out.append(buf, n);
}

bool validRune(char32_t r) noexcept {
    // Excludes the surrogate block D800 to DFFF and everything past U+10FFFF.
    return r < 0xD800 || (r > 0xDFFF && r <= kMaxRune);
}

bool validUtf8(std::string_view text) noexcept {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        // Eight ASCII bytes are skipped per step while a whole word remains; the byte-by-byte
        // checks handle the rest.
        if (i + 8 <= n && asciiWord(text.data() + i)) {
            i += 8;
            continue;
        }
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        DecodedRune d = decodeRune(text, i);
        if (d.width == 1) return false;  // a valid multi-byte rune is never 1 wide
        i += static_cast<std::size_t>(d.width);
    }
    return true;
}

std::size_t runeCount(std::string_view text) noexcept {
    std::size_t i = 0, count = 0;
    const std::size_t n = text.size();
    while (i < n) {
        if (i + 8 <= n && asciiWord(text.data() + i)) {
            i += 8;
            count += 8;
            continue;
        }
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
        } else {
            // An invalid byte decodes one wide, so each such byte counts as one character:
            // "a\xFFb" counts 3.
            i += static_cast<std::size_t>(decodeRune(text, i).width);
        }
        ++count;
    }
    return count;
}

}  // namespace support
