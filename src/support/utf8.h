// UTF-8 decoding and encoding with Go's rules: an invalid byte decodes as one
// character U+FFFD that is one byte wide, so scanning always makes progress.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace support {

inline constexpr char32_t kReplacementChar = 0xFFFD;
inline constexpr char32_t kMaxRune = 0x10FFFF;

struct DecodedRune {
    char32_t rune;
    int width;  // bytes consumed, 1..4; 0 only at the end of the text
};

// Decodes the character starting at byte `pos` of `text`.
DecodedRune decodeRune(std::string_view text, std::size_t pos = 0) noexcept;

// Appends the UTF-8 form of `r`; invalid code points (surrogates, beyond U+10FFFF)
// are written as U+FFFD, as Go does.
void appendRune(std::string& out, char32_t r);

bool validRune(char32_t r) noexcept;
bool validUtf8(std::string_view text) noexcept;

// Number of characters, an invalid byte counting as one.
std::size_t runeCount(std::string_view text) noexcept;

}  // namespace support
