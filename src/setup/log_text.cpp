#include "setup/log_text.h"

#include "support/quote.h"
#include "support/unicode.h"
#include "support/utf8.h"

namespace setup {
namespace {

constexpr char kHex[] = "0123456789abcdef";

}  // namespace

// Decodes the text one UTF-8 rune at a time: an invalid byte becomes \xNN, a printable rune is
// copied byte for byte, and any other rune goes to appendEscapedUnprintable.
std::string escapeLogText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const support::DecodedRune decoded = support::decodeRune(text, i);
        const std::size_t width = static_cast<std::size_t>(decoded.width);
        // A replacement rune of width 1 is how decodeRune reports an undecodable byte; a real
        // U+FFFD in the text is three bytes wide and is kept. Byte 0xFF gives "\xff".
        if (decoded.rune == support::kReplacementChar && width == 1) {
            // A byte that is no UTF-8.
            const auto byte = static_cast<unsigned char>(text[i]);
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else if (support::isPrint(decoded.rune)) {
            out.append(text.substr(i, width));
        } else {
            support::appendEscapedUnprintable(out, decoded.rune);
        }
        i += width;
    }
    return out;
}

}  // namespace setup
