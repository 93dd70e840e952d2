#include "setup/log_text.h"

#include "support/unicode.h"
#include "support/utf8.h"

namespace setup {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendHex(std::string& out, char32_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kHex[(value >> shift) & 0xF]);
}

void appendEscaped(std::string& out, char32_t r) {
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
    } else if (r < 0x10000) {
        out += "\\u";
        appendHex(out, r, 4);
    } else {
        out += "\\U";
        appendHex(out, r, 8);
    }
}

}  // namespace

std::string escapeLogText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const support::DecodedRune decoded = support::decodeRune(text, i);
        const std::size_t width = static_cast<std::size_t>(decoded.width);
        if (decoded.rune == support::kReplacementChar && width == 1) {
            // A byte that is no UTF-8.
            out += "\\x";
            appendHex(out, static_cast<unsigned char>(text[i]), 2);
        } else if (support::isPrint(decoded.rune)) {
            out.append(text.substr(i, width));
        } else {
            appendEscaped(out, decoded.rune);
        }
        i += width;
    }
    return out;
}

}  // namespace setup
