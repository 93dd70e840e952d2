// Unicode character classes and case mapping, from tables generated out of Go's
// unicode package (tools/unicodegen), so classes agree with the Go runtime.
#pragma once

#include <cstddef>
#include <string_view>

namespace support {

bool isLetter(char32_t r) noexcept;      // categories Lu, Ll, Lt, Lm, Lo
bool isDecimalDigit(char32_t r) noexcept;  // category Nd
bool isSpace(char32_t r) noexcept;       // property White_Space
bool isPrint(char32_t r) noexcept;       // as Go's strconv.IsPrint

// The language's identifier rule, shared by the lexer and every other place that
// reads a name out of text: a letter or "_", then letters, "_" and decimal digits.
bool isIdentifierStart(char32_t r) noexcept;
bool isIdentifierPart(char32_t r) noexcept;
// The byte length of the identifier at the start of `text`, or 0 when none starts
// there. A byte that is not UTF-8 is no letter and ends the identifier.
std::size_t identifierLength(std::string_view text) noexcept;

char32_t toUpper(char32_t r) noexcept;   // simple upper-case mapping
char32_t simpleFold(char32_t r) noexcept;  // next rune of the case-folding orbit, as Go's unicode.SimpleFold

// Case-insensitive comparison under simple case folding, as Go's strings.EqualFold.
bool equalFold(std::string_view a, std::string_view b) noexcept;

}  // namespace support
