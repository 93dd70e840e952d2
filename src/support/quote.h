// Go-syntax quoting and unquoting of string and character literals (what Go's
// %q prints and strconv.Unquote accepts).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace support {

// "..." with Go's escapes; invalid UTF-8 bytes are written as \xNN.
std::string quote(std::string_view text);

// '...' for one character, as Go's strconv.QuoteRune ('#', '\'', '\x00', '\ufeff').
std::string quoteRune(char32_t r);

// The value of a Go interpreted string literal (with its double quotes), or nothing
// when the literal is not valid Go.
std::optional<std::string> unquote(std::string_view literal);

// A character that is not printable, escaped as Go's strconv.Quote writes it: the
// short escapes (\n, \t, ...), \xNN below a space and for DEL, else \uNNNN or
// \UNNNNNNNN (an invalid code point as U+FFFD).
void appendEscapedUnprintable(std::string& out, char32_t r);

// The value of one hexadecimal digit, if `c` is one.
bool unhex(char c, char32_t& value);

}  // namespace support
