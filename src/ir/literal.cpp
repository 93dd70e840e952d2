// Which constant texts a "const" instruction may carry, with the rules of Go's
// strconv.ParseInt (base 10) and strconv.Unquote.
#include <limits>
#include <string_view>

#include "ir/ir.h"
#include "support/quote.h"
#include "support/utf8.h"

namespace ir {
namespace {

// strconv.ParseInt(text, 10, 64): an optional sign, then decimal digits only (no
// underscores, no base prefix), within the signed 64-bit range.
bool decimalInt64(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    // The magnitude may reach 2^63 for a negative number.
    const std::uint64_t limit = std::uint64_t{std::numeric_limits<std::int64_t>::max()} + (negative ? 1 : 0);
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (magnitude > (limit - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    return true;
}

// How many bytes the escape sequence starting with `\` + `kind` takes, or 0 for
// a kind that is no escape.
std::size_t escapeLength(char kind) {
    switch (kind) {
        case 'x': return 4;
        case 'u': return 6;
        case 'U': return 10;
        case 'a': case 'b': case 'f': case 'n': case 'r': case 't': case 'v': case '\\': case '\'':
            return 2;
        default: return kind >= '0' && kind <= '7' ? 4 : 0;
    }
}

// 'c': exactly one character, written as itself (not a quote or a line feed) or as
// one escape. Unlike strconv.Unquote, '' is refused: it holds no character.
bool runeLiteral(std::string_view text) {
    if (text.size() < 3 || text.front() != '\'' || text.back() != '\'') return false;
    const std::string_view body = text.substr(1, text.size() - 2);
    if (body.front() != '\\') {
        if (body.front() == '\'' || body.front() == '\n') return false;
        return static_cast<std::size_t>(support::decodeRune(body).width) == body.size();
    }
    if (body.size() < 2 || escapeLength(body[1]) != body.size()) return false;
    if (body == "\\'") return true;
    // The remaining escapes read the same inside double quotes.
    return support::unquote("\"" + std::string(body) + "\"").has_value();
}

// `raw`: anything but a back quote inside.
bool rawLiteral(std::string_view text) {
    return text.size() >= 2 && text.front() == '`' && text.back() == '`' &&
           text.substr(1, text.size() - 2).find('`') == std::string_view::npos;
}

bool stringLiteral(std::string_view text) {
    if (text.empty()) return false;
    switch (text.front()) {
        case '"': return support::unquote(text).has_value();
        case '`': return rawLiteral(text);
        case '\'': return runeLiteral(text);
        default: return false;
    }
}

}  // namespace

bool literal(const Type& type, const std::string& text) {
    if (type == "i64") return decimalInt64(text);
    if (type == "bool") return text == "true" || text == "false";
    if (type == "string") return stringLiteral(text);
    return false;
}

}  // namespace ir
