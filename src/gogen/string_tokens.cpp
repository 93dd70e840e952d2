// String tokens in Go text. A string token passes into Go as written, but Go source may
// not hold a NUL byte, a byte-order mark or bytes that are not UTF-8, all of which a
// velora string may carry. Those become escapes, so the Go string holds exactly the
// bytes the velora string held.
#include "gogen/emitter.h"
#include "support/utf8.h"

namespace compiler {
namespace {

constexpr char kHex[] = "0123456789abcdef";

bool plainAscii(std::string_view token) noexcept {
    for (const char c : token) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0 || byte >= 0x80) return false;
    }
    return true;
}

}  // namespace

void appendGoStringToken(std::string& out, std::string_view token) {
    if (plainAscii(token)) {
        out += token;
        return;
    }
    std::size_t i = 0;
    while (i < token.size()) {
        const auto byte = static_cast<unsigned char>(token[i]);
        if (byte == '\\') {
            // A valid token's escapes are ASCII: the escape letter goes along unchanged.
            out.append(token.substr(i, 2));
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
            out.append(token.substr(i, static_cast<std::size_t>(decoded.width)));
        }
        i += static_cast<std::size_t>(decoded.width);
    }
}

}  // namespace compiler
