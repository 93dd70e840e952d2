#include "syntax/formatter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/error.h"
#include "support/text.h"
#include "syntax/token.h"

namespace compiler {
namespace {

constexpr std::string_view kIndentUnit = "    ";

// Lines deeper than this stand at this depth: no one reads code nested further, and
// a program nested tens of thousands of levels would otherwise grow, through its
// indentation alone, with the square of its depth.
constexpr long kMaxIndentLevels = 32;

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
    // Two passes: the first lexes every line and keeps only its indentation, so that
    // the text is then written into a string of exactly its size (a growing string
    // would briefly hold up to three times as much).
    const std::vector<std::string_view> lines = support::split(text, '\n');
    std::vector<std::uint8_t> indents(lines.size(), 0);
    std::size_t size = 0;
    std::size_t lastText = 0;  // one past the last line that is not blank
    long depth = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i + 1);
        // A carriage return before a line break is white space at the end of the line,
        // so trimming each "\n"-separated line also normalises CRLF.
        const std::string_view trimmed = support::trimSpace(lines[i]);
        if (trimmed.empty()) continue;
        const TokenList tokens = lexLine(trimmed, lineNumber);
        long leadingClosers = 0;
        while (isCloser(tokens[static_cast<std::size_t>(leadingClosers)].Text)) ++leadingClosers;
        if (depth - leadingClosers < 0) unbalanced(lineNumber);
        indents[i] = static_cast<std::uint8_t>(std::min(depth - leadingClosers, kMaxIndentLevels));
        size += indents[i] * kIndentUnit.size() + trimmed.size();
        lastText = i + 1;
        for (const Token& token : tokens) {
            if (isOpener(token.Text)) {
                ++depth;
            } else if (isCloser(token.Text) && --depth < 0) {
                unbalanced(lineNumber);
            }
        }
    }
    if (depth != 0) throw support::Error("delimitadores desequilibrados");

    // Blank lines at the end are dropped; exactly one line break ends the text.
    const std::size_t kept = std::max<std::size_t>(lastText, 1);
    std::string out;
    out.reserve(size + kept);
    for (std::size_t i = 0; i < kept; ++i) {
        const std::string_view trimmed = support::trimSpace(lines[i]);
        if (!trimmed.empty()) {
            for (int level = 0; level < indents[i]; ++level) out += kIndentUnit;
            out += trimmed;
        }
        out += '\n';
    }
    return out;
}

}  // namespace compiler
