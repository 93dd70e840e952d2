#include "syntax/formatter.h"

#include "support/error.h"
#include "support/text.h"
#include "syntax/token.h"

namespace compiler {
namespace {

constexpr std::string_view kIndentUnit = "    ";

bool isOpener(std::string_view token) { return token == "{" || token == "(" || token == "["; }
bool isCloser(std::string_view token) { return token == "}" || token == ")" || token == "]"; }

[[noreturn]] void unbalanced(int lineNumber) {
    throw support::Error("linha " + std::to_string(lineNumber) + ": delimitadores desequilibrados");
}

// Lexes one trimmed line; its errors carry the line number in front of the lexer's
// own position (which is always line 1 of the trimmed text).
TokenList lexLine(std::string_view trimmed, int lineNumber) {
    try {
        return lex(trimmed);
    } catch (const support::Error& e) {
        support::rethrowWithPrefix("linha " + std::to_string(lineNumber) + ": ", e);
    }
}

}  // namespace

std::string FormatIndent(std::string_view text) {
    text = support::withoutByteOrderMark(text);
    std::string out;
    out.reserve(text.size() + text.size() / 4 + 1);
    long depth = 0;
    int lineNumber = 0;
    // A carriage return before a line break is white space at the end of the line,
    // so trimming each "\n"-separated line also normalises CRLF.
    for (std::string_view line : support::split(text, '\n')) {
        ++lineNumber;
        const std::string_view trimmed = support::trimSpace(line);
        if (!trimmed.empty()) {
            const TokenList tokens = lexLine(trimmed, lineNumber);
            long leadingClosers = 0;
            while (isCloser(tokens[static_cast<std::size_t>(leadingClosers)].Text)) ++leadingClosers;
            if (depth - leadingClosers < 0) unbalanced(lineNumber);
            for (long level = 0; level < depth - leadingClosers; ++level) out += kIndentUnit;
            out += trimmed;
            for (const Token& token : tokens) {
                if (isOpener(token.Text)) {
                    ++depth;
                } else if (isCloser(token.Text) && --depth < 0) {
                    unbalanced(lineNumber);
                }
            }
        }
        out += '\n';
    }
    if (depth != 0) throw support::Error("delimitadores desequilibrados");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    out += '\n';
    return out;
}

}  // namespace compiler
