/*
 * Turns Go source text into a flat token vector in one left-to-right pass of a Scanner that holds
 * a cursor into the text and the growing token list. Each loop step classifies the byte under the
 * cursor (whitespace, comment, identifier, number, quoted or raw literal, semicolon, operator) and
 * consumes one token's bytes. Tokens are views into the source, so the source must outlive them.
 * At each newline, at a block comment spanning lines and at the end of the text, lineEnd inserts
 * an empty-text Semicolon when the last token can end a statement, as Go's automatic semicolon
 * rule does.
 */
#include "types/go_tokens.h"

#include <algorithm>
#include <array>

#include "support/unicode.h"

namespace compiler::types {
namespace {

// Searched linearly by isGoKeyword with an exact, case-sensitive match.
constexpr std::array<std::string_view, 25> kKeywords = {
    "break",  "case",   "chan",   "const", "continue", "default", "defer",     "else",   "fallthrough",
    "for",    "func",   "go",     "goto",  "if",       "import",  "interface", "map",    "package",
    "range",  "return", "select", "struct", "switch",  "type",    "var",
};

// Go inserts a semicolon at a line end after these (and after any identifier that
// is no keyword, and after every literal).
bool endsStatement(const GoToken& token) {
    switch (token.kind) {
    case GoTokenKind::Literal:
        return true;
    case GoTokenKind::Identifier:
        // Keywords are scanned as Identifier tokens, so a name ends a statement unless it is a
        // keyword other than these four. For example "return" at a line end gets a semicolon,
        // while "func" does not.
        return !isGoKeyword(token.text) || token.text == "break" || token.text == "continue" ||
               token.text == "fallthrough" || token.text == "return";
    case GoTokenKind::Operator:
        // Only closing brackets and the increment and decrement operators end a statement. A line
        // ending in "," or "{" gets no semicolon, so a list or body can span lines.
        return token.text == ")" || token.text == "]" || token.text == "}" || token.text == "++" ||
               token.text == "--";
    default:
        return false;
    }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

class Scanner {
public:
    explicit Scanner(std::string_view source) : src_(source) {}

    std::vector<GoToken> run() {
        while (pos_ < src_.size()) {
            const char c = src_[pos_];
            // The newline test comes before the whitespace test, so each line end can insert a
            // semicolon before it is skipped.
            if (c == '\n') {
                lineEnd();
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (src_.compare(pos_, 2, "//") == 0) {
                // A line comment stops just before its newline, so the next step still sees the
                // "\n" and can insert a semicolon.
                const std::size_t end = src_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? src_.size() : end;
            } else if (src_.compare(pos_, 2, "/*") == 0) {
                blockComment();
            } else if (std::size_t length = support::identifierLength(src_.substr(pos_)); length > 0) {
                push(GoTokenKind::Identifier, length);
            } else if (isDigit(c) || (c == '.' && pos_ + 1 < src_.size() && isDigit(src_[pos_ + 1]))) {
                number();
            } else if (c == '"' || c == '\'') {
                quoted(c);
            } else if (c == '`') {
                // A raw string may span lines and has no escapes, and an unterminated one runs to
                // the end of the text. For example, at pos 3 with the closing backquote at 7, the
                // length is 7+1-3 = 5.
                const std::size_t end = src_.find('`', pos_ + 1);
                push(GoTokenKind::Literal, end == std::string_view::npos ? src_.size() - pos_ : end + 1 - pos_);
            } else if (c == ';') {
                // A written semicolon keeps its ";" text, unlike an inserted one, whose text is
                // empty.
                tokens_.push_back({GoTokenKind::Semicolon, src_.substr(pos_, 1)});
                ++pos_;
            } else {
                operatorToken();
            }
        }
        // The text may end without a newline, so the last line still gets its inserted semicolon
        // before End.
        lineEnd();
        tokens_.push_back({GoTokenKind::End, {}});
        // The list is moved out, and goTokens builds a fresh Scanner for each call.
        return std::move(tokens_);
    }

private:
    void push(GoTokenKind kind, std::size_t length) {
        tokens_.push_back({kind, src_.substr(pos_, length)});
        pos_ += length;
    }

    void lineEnd() {
        if (!tokens_.empty() && endsStatement(tokens_.back())) tokens_.push_back({GoTokenKind::Semicolon, {}});
    }

    // A block comment spanning lines counts as a line end.
    void blockComment() {
        const std::size_t end = src_.find("*/", pos_ + 2);
        // An unterminated comment runs to the end of the text.
        const std::size_t stop = end == std::string_view::npos ? src_.size() : end + 2;
        if (src_.substr(pos_, stop - pos_).find('\n') != std::string_view::npos) lineEnd();
        pos_ = stop;
    }

    // Digits, letters, "_" and "." cover every number form; a sign belongs to the
    // number after an exponent letter (e, or p of a hexadecimal float).
    void number() {
        // In hex, "e" is a digit, so "0x1e+2" stops before "+", while "0x1p-2" keeps "-" as the
        // exponent sign. In decimal, "1e+9" keeps "+".
        const bool hex = src_.compare(pos_, 2, "0x") == 0 || src_.compare(pos_, 2, "0X") == 0;
        std::size_t end = pos_;
        while (end < src_.size()) {
            const char c = src_[end];
            const bool exponentSign = (c == '+' || c == '-') && end > pos_ &&
                                      (hex ? (src_[end - 1] == 'p' || src_[end - 1] == 'P')
                                           : (src_[end - 1] == 'e' || src_[end - 1] == 'E'));
            // Any ASCII letter is accepted, so prefixes such as "0b" and a trailing "i" stay in
            // the literal. The scan never checks that the number is well formed.
            if (!(isDigit(c) || c == '_' || c == '.' || exponentSign || (c >= 'a' && c <= 'z') ||
                  (c >= 'A' && c <= 'Z'))) {
                break;
            }
            ++end;
        }
        push(GoTokenKind::Literal, end - pos_);
    }

    // An interpreted string or rune: escapes skipped, ends at its quote or, when
    // unterminated, before the line end.
    void quoted(char quote) {
        std::size_t end = pos_ + 1;
        // A backslash skips the next byte, so an escaped quote does not end the literal. It does
        // not skip a following newline, so an unterminated literal still stops at its line end.
        while (end < src_.size() && src_[end] != quote && src_[end] != '\n') {
            end += (src_[end] == '\\' && end + 1 < src_.size() && src_[end + 1] != '\n') ? 2 : 1;
        }
        // Only a closing quote is consumed. A newline is left for the main loop, which may insert
        // a semicolon.
        if (end < src_.size() && src_[end] == quote) ++end;
        push(GoTokenKind::Literal, end - pos_);
    }

    void operatorToken() {
        // Only these multi-byte operators are recognised, "..." ahead of a single ".". Any other
        // byte becomes a one-byte operator, so "==" yields two "=" tokens.
        for (std::string_view op : {"...", "<-", "++", "--"}) {
            if (src_.compare(pos_, op.size(), op) == 0) {
                push(GoTokenKind::Operator, op.size());
                return;
            }
        }
        push(GoTokenKind::Operator, 1);
    }

    std::string_view src_;
    std::size_t pos_ = 0;
    std::vector<GoToken> tokens_;
};

}  // namespace

bool isGoKeyword(std::string_view word) noexcept {
    return std::find(kKeywords.begin(), kKeywords.end(), word) != kKeywords.end();
}

// Each call scans with its own Scanner, so calls share no state.
std::vector<GoToken> goTokens(std::string_view source) { return Scanner(source).run(); }

}  // namespace compiler::types
