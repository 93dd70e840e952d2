// String literals in Go text. A string token passes into Go as written, but Go source
// may not hold a NUL byte, a byte-order mark or bytes that are not UTF-8, all of which
// a velora string may carry. Those become escapes, so the Go string holds exactly the
// bytes the velora string held. Text the translation makes up (JSON tags, formats) is
// quoted the way Go quotes it.
#include <array>
#include <optional>

#include "gogen/emitter.h"
#include "support/quote.h"
#include "support/unicode.h"
#include "support/utf8.h"

namespace compiler {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// The bytes strconv.Quote writes as they are.
constexpr std::array<bool, 256> kQuotedAsIs = [] {
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x7F; ++c) table[c] = c != '"' && c != '\\';
    return table;
}();

// The bytes unquoting copies as they are without looking further.
constexpr std::array<bool, 256> kUnquotedAsIs = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x80; ++c) table[c] = c != '"' && c != '\n' && c != '\\';
    return table;
}();

bool plainAscii(std::string_view token) noexcept {
    for (const char c : token) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0 || byte >= 0x80) return false;
    }
    return true;
}

// The escape Go's strconv.Quote writes for an ASCII byte, or empty for a byte it keeps.
std::string_view asciiEscape(unsigned char byte) noexcept {
    switch (byte) {
        case '"': return "\\\"";
        case '\\': return "\\\\";
        case '\a': return "\\a";
        case '\b': return "\\b";
        case '\f': return "\\f";
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        case '\v': return "\\v";
        default: return {};
    }
}

// The byte a one-letter escape of a Go string stands for, or 0 for other escapes.
char simpleEscapeValue(char letter) noexcept {
    switch (letter) {
        case 'a': return '\a';
        case 'b': return '\b';
        case 'f': return '\f';
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        case 'v': return '\v';
        case '\\': return '\\';
        case '"': return '"';
        default: return 0;
    }
}

}  // namespace

// Characters and one-letter escapes are decoded here without allocating; numeric
// escapes and anything invalid are left to support::unquote.
bool unquoteGoString(std::string_view literal, GoText& value) {
    value.clear();
    if (literal.size() >= 2 && literal.front() == '"' && literal.back() == '"') {
        const std::string_view body = literal.substr(1, literal.size() - 2);
        std::size_t copied = 0;
        std::size_t i = 0;
        for (; i < body.size(); ++i) {
            const auto byte = static_cast<unsigned char>(body[i]);
            if (kUnquotedAsIs[byte]) continue;
            if (byte == '"' || byte == '\n') break;  // not valid inside the quotes
            if (byte >= 0x80) {
                // A valid character decodes and re-encodes to the same bytes.
                const support::DecodedRune decoded = support::decodeRune(body, i);
                if (decoded.rune == support::kReplacementChar && decoded.width == 1) break;
                i += static_cast<std::size_t>(decoded.width) - 1;
                continue;
            }
            // A backslash.
            const char escaped = i + 1 < body.size() ? simpleEscapeValue(body[i + 1]) : 0;
            if (escaped == 0) break;
            value += body.substr(copied, i - copied);
            value += escaped;
            copied = ++i + 1;
        }
        if (i == body.size()) {
            value += body.substr(copied);
            return true;
        }
    }
    const std::optional<std::string> unquoted = support::unquote(literal);
    if (!unquoted) return false;
    value.clear();
    value += *unquoted;
    return true;
}

// Runs of printable characters are copied whole. A character outside ASCII that is not
// printable or not UTF-8 is rare enough to leave the whole text to support::quote.
void appendGoQuoted(GoText& out, std::string_view text) {
    const std::size_t mark = out.size();
    out += '"';
    std::size_t copied = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (kQuotedAsIs[byte]) {
            ++i;
            continue;
        }
        if (byte >= 0x80) {
            const support::DecodedRune decoded = support::decodeRune(text, i);
            const bool invalid = decoded.rune == support::kReplacementChar && decoded.width == 1;
            if (invalid || !support::isPrint(decoded.rune)) {
                out.truncate(mark);
                out += support::quote(text);
                return;
            }
            i += static_cast<std::size_t>(decoded.width);
            continue;
        }
        out += text.substr(copied, i - copied);
        const std::string_view escape = asciiEscape(byte);
        if (escape.empty()) {  // other control bytes
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += escape;
        }
        copied = ++i;
    }
    out += text.substr(copied);
    out += '"';
}

void appendGoStringToken(GoText& out, std::string_view token) {
    if (plainAscii(token)) {
        out += token;
        return;
    }
    std::size_t i = 0;
    while (i < token.size()) {
        const auto byte = static_cast<unsigned char>(token[i]);
        if (byte == '\\') {
            // A valid token's escapes are ASCII: the escape letter goes along unchanged.
            out += token.substr(i, 2);
            i += 2;
            continue;
        }
        if (byte != 0 && byte < 0x80) {
            out += token[i++];
            continue;
        }
        const support::DecodedRune decoded = support::decodeRune(token, i);
        const bool invalid = decoded.rune == support::kReplacementChar && decoded.width == 1;
        if (byte == 0 || invalid) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else if (decoded.rune == 0xFEFF) {
            out += "\\ufeff";
        } else {
            out += token.substr(i, static_cast<std::size_t>(decoded.width));
        }
        i += static_cast<std::size_t>(decoded.width);
    }
}

}  // namespace compiler
