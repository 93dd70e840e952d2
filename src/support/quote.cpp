// Go-syntax quoting (strconv.Quote, strconv.QuoteRune) and unquoting of interpreted
// string literals (strconv.Unquote).
#include "support/quote.h"

#include "support/unicode.h"
#include "support/utf8.h"

namespace support {
namespace {

constexpr char kLowerHex[] = "0123456789abcdef";

void appendHex(std::string& out, char32_t value, int digits) {
    // Emits exactly `digits` nibbles from the most significant down, zero-padded. For example,
    // 0x7F with 2 digits takes shifts 4 and 0 and gives "7f".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out.push_back(kLowerHex[(value >> shift) & 0xF]);
    }
}

// One character inside a literal delimited by `quote`, escaped the way Go does.
void appendEscapedRune(std::string& out, char32_t r, char quote) {
    // The delimiter and the backslash are the only printable characters that get a backslash; both
    // are ASCII, so the narrowing cast keeps them intact. In a rune literal '"' is not the
    // delimiter and stays bare.
    if (r == static_cast<char32_t>(quote) || r == '\\') {
        out.push_back('\\');
        out.push_back(static_cast<char>(r));
        return;
    }
    if (isPrint(r)) {
        appendRune(out, r);
        return;
    }
    appendEscapedUnprintable(out, r);
}

}  // namespace

void appendEscapedUnprintable(std::string& out, char32_t r) {
    switch (r) {
        case '\a': out += "\\a"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        case '\v': out += "\\v"; return;
        default: break;
    }
    if (r < ' ' || r == 0x7F) {
        out += "\\x";
        appendHex(out, r, 2);
    } else {
        if (!validRune(r)) r = kReplacementChar;
        // Values below 0x10000 fit four hex digits; anything above needs the eight-digit \U form,
        // e.g. U+1F600 becomes "\U0001f600".
        if (r < 0x10000) {
            out += "\\u";
            appendHex(out, r, 4);
        } else {
            out += "\\U";
            appendHex(out, r, 8);
        }
    }
}

bool unhex(char c, char32_t& value) {
    // Both letter cases are accepted, so "ff" and "FF" decode alike; on false, value is left
    // untouched.
    if (c >= '0' && c <= '9') {
        value = static_cast<char32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
        value = static_cast<char32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
        value = static_cast<char32_t>(c - 'A' + 10);
    } else {
        return false;
    }
    return true;
}

std::string quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Printable ASCII other than the delimiter and backslash is copied byte by byte without
        // decoding.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        const DecodedRune d = decodeRune(text, i);
        // Width 1 with U+FFFD means the byte is not valid UTF-8, so it is written as \xNN from the
        // byte itself: a lone 0xFF becomes "\xff". A correctly encoded U+FFFD is three bytes wide
        // and takes the rune path instead.
        if (d.width == 1 && d.rune == kReplacementChar) {
            out += "\\x";
            appendHex(out, c, 2);
        } else {
            appendEscapedRune(out, d.rune, '"');
        }
        i += static_cast<std::size_t>(d.width);
    }
    out.push_back('"');
    return out;
}

std::string quoteRune(char32_t r) {
    // An invalid code point is quoted as U+FFFD rather than rejected.
    if (!validRune(r)) r = kReplacementChar;
    std::string out;
    out.push_back('\'');
    appendEscapedRune(out, r, '\'');
    out.push_back('\'');
    return out;
}

std::optional<std::string> unquote(std::string_view literal) {
    // A double quote is required at both ends, so a lone '"' (size 1) is refused, while two quotes
    // yield the empty string.
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return std::nullopt;
    const std::string_view body = literal.substr(1, literal.size() - 2);
    std::string out;
    out.reserve(body.size());
    std::size_t i = 0;
    while (i < body.size()) {
        const char c = body[i];
        if (c == '"' || c == '\n') return std::nullopt;  // unescaped quote or raw line feed
        if (c != '\\') {
            if (static_cast<unsigned char>(c) < 0x80) {
                out.push_back(c);
                ++i;
            } else {
                // Go re-encodes each decoded character, so an invalid byte becomes U+FFFD.
                const DecodedRune d = decodeRune(body, i);
                appendRune(out, d.rune);
                i += static_cast<std::size_t>(d.width);
            }
            continue;
        }
        // A backslash as the last byte of the body has no escape letter to read and makes the
        // literal invalid.
        if (i + 1 >= body.size()) return std::nullopt;
        const char e = body[i + 1];
        i += 2;
        switch (e) {
            case 'a': out.push_back('\a'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'v': out.push_back('\v'); break;
            case '\\': out.push_back('\\'); break;
            case '"': out.push_back('"'); break;
            case 'x':
            case 'u':
            case 'U': {
                const std::size_t digits = e == 'x' ? 2 : e == 'u' ? 4 : 8;
                // Here i never exceeds body.size(), so the subtraction cannot wrap; too few digits
                // left, as in "\x4", rejects the literal.
                if (body.size() - i < digits) return std::nullopt;
                char32_t value = 0;
                for (std::size_t j = 0; j < digits; ++j) {
                    char32_t digit;
                    if (!unhex(body[i + j], digit)) return std::nullopt;
                    value = value << 4 | digit;
                }
                i += digits;
                if (e == 'x') {
                    out.push_back(static_cast<char>(value));  // one byte, possibly not UTF-8
                } else {
                    if (!validRune(value)) return std::nullopt;
                    appendRune(out, value);
                }
                break;
            }
            case '0': case '1': case '2': case '3':
            case '4': case '5': case '6': case '7': {
                // An octal escape is always three digits, the first being e: "\101" gives 65
                // ('A'), while "\400" is 256 and is refused below.
                if (body.size() - i < 2) return std::nullopt;
                char32_t value = static_cast<char32_t>(e - '0');
                for (std::size_t j = 0; j < 2; ++j) {
                    const char o = body[i + j];
                    if (o < '0' || o > '7') return std::nullopt;
                    value = value << 3 | static_cast<char32_t>(o - '0');
                }
                i += 2;
                if (value > 255) return std::nullopt;
                out.push_back(static_cast<char>(value));
                break;
            }
            default:
                return std::nullopt;  // includes \' and unknown escapes
        }
    }
    return out;
}

}  // namespace support
