// Interpolated strings: every {identifier} in the text becomes a %v of fmt.Sprintf
// with that name as its argument; any other brace text stays literal.
#include "gogen/emitter.h"
#include "syntax/placeholders.h"

namespace compiler {
namespace {

struct Placeholder {
    std::size_t at;
    std::size_t length;  // 0 when there is none
};

// The first placeholder at or after `from`.
Placeholder nextPlaceholder(std::string_view text, std::size_t from) noexcept {
    for (std::size_t at = text.find('{', from); at != std::string_view::npos; at = text.find('{', at + 1)) {
        if (const std::size_t length = placeholderAt(text, at); length != 0) return {at, length};
    }
    return {text.size(), 0};
}

// Literal text inside a format string: a "%" must be doubled.
void appendFormatText(GoText& format, std::string_view text) {
    for (std::size_t percent = text.find('%'); percent != std::string_view::npos; percent = text.find('%')) {
        format += text.substr(0, percent + 1);
        format += '%';
        text.remove_prefix(percent + 1);
    }
    format += text;
}

}  // namespace

void emitter::genInterpolation(const Node& node) {
    // Without placeholders the string is its Go form, so that is written first.
    const std::size_t mark = out_.size();
    appendGoStringToken(out_, node.Value);
    const std::string_view goForm = out_.since(mark);
    // Unquoting copies ASCII and writes other characters as bytes of 0x80 and up, so
    // only a brace or an escape in the Go form can yield a brace in the text.
    if (goForm.find_first_of("{\\") == std::string_view::npos) return;

    // Unquoting the Go form keeps bytes that are not UTF-8, which unquoting the token
    // itself would turn into U+FFFD.
    if (!unquoteGoString(goForm, content_)) return;
    const std::string_view content = content_.view();

    const Placeholder first = nextPlaceholder(content, 0);
    if (first.length == 0) return;
    format_.clear();
    std::size_t copiedUpTo = 0;
    for (Placeholder p = first; p.length != 0; p = nextPlaceholder(content, copiedUpTo)) {
        appendFormatText(format_, content.substr(copiedUpTo, p.at - copiedUpTo));
        format_ += "%v";
        copiedUpTo = p.at + p.length;
    }
    appendFormatText(format_, content.substr(copiedUpTo));

    needsFmt_ = true;
    out_.truncate(mark);
    out_ += "fmt.Sprintf(";
    appendGoQuoted(out_, format_.view());
    for (Placeholder p = first; p.length != 0; p = nextPlaceholder(content, p.at + p.length)) {
        out_ += ", ";
        genName(content.substr(p.at + 1, p.length - 2));
    }
    out_ += ')';
}

}  // namespace compiler
