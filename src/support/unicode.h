// Unicode character classes and case mapping, from tables generated out of Go's
// unicode package (tools/unicodegen), so classes agree with the Go runtime.
#pragma once

#include <string_view>

namespace support {

bool isLetter(char32_t r) noexcept;      // categories Lu, Ll, Lt, Lm, Lo
bool isDecimalDigit(char32_t r) noexcept;  // category Nd
bool isSpace(char32_t r) noexcept;       // property White_Space
bool isPrint(char32_t r) noexcept;       // as Go's strconv.IsPrint
char32_t toUpper(char32_t r) noexcept;   // simple upper-case mapping
char32_t simpleFold(char32_t r) noexcept;  // next rune of the case-folding orbit, as Go's unicode.SimpleFold

// Case-insensitive comparison under simple case folding, as Go's strings.EqualFold.
bool equalFold(std::string_view a, std::string_view b) noexcept;

}  // namespace support
