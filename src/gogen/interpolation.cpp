// Interpolated strings: every {identifier} in the text becomes a %v of fmt.Sprintf
// with that name as its argument; any other brace text stays literal.
#include <optional>

#include "gogen/emitter.h"
#include "support/quote.h"

namespace compiler {
namespace {

bool isNameStart(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c) noexcept { return isNameStart(c) || (c >= '0' && c <= '9'); }

// The length of a placeholder "{name}" starting at `at` (which holds "{"), or 0.
std::size_t placeholderAt(std::string_view text, std::size_t at) noexcept {
    std::size_t end = at + 1;
    if (end >= text.size() || !isNameStart(text[end])) return 0;
    while (end < text.size() && isNameChar(text[end])) ++end;
    if (end >= text.size() || text[end] != '}') return 0;
    return end + 1 - at;
}

// Literal text inside a format string: a "%" must be doubled.
void appendFormatText(std::string& format, std::string_view text) {
    for (const char c : text) {
        if (c == '%') format += '%';
        format += c;
    }
}

}  // namespace

void emitter::genInterpolation(const Node& node) {
    // Unquoting the Go form keeps bytes that are not UTF-8, which unquoting the token
    // itself would turn into U+FFFD.
    std::string goForm;
    appendGoStringToken(goForm, node.Value);
    const std::optional<std::string> unquoted = support::unquote(goForm);
    const std::string_view content = unquoted ? std::string_view(*unquoted) : std::string_view();

    std::string format;
    std::vector<std::string_view> names;
    std::size_t copiedUpTo = 0;
    for (std::size_t at = content.find('{'); at != std::string_view::npos; at = content.find('{', at)) {
        const std::size_t length = placeholderAt(content, at);
        if (length == 0) {
            ++at;
            continue;
        }
        appendFormatText(format, content.substr(copiedUpTo, at - copiedUpTo));
        format += "%v";
        names.push_back(content.substr(at + 1, length - 2));
        at += length;
        copiedUpTo = at;
    }
    if (names.empty()) {
        out_ += goForm;
        return;
    }
    appendFormatText(format, content.substr(copiedUpTo));

    needsFmt_ = true;
    out_ += "fmt.Sprintf(";
    out_ += support::quote(format);
    for (const std::string_view name : names) {
        out_ += ", ";
        genName(std::string(name));
    }
    out_ += ')';
}

}  // namespace compiler
