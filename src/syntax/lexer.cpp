// The lexer: one forward pass over the bytes, with table-driven fast paths for
// ASCII and Unicode tables for everything else.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "support/error.h"
#include "support/quote.h"
#include "support/unicode.h"
#include "support/utf8.h"
#include "syntax/token.h"

namespace compiler {
namespace {

using support::Error;

enum CharClass : std::uint8_t {
    kOther = 0,
    kSpace,       // ASCII white space other than "\n"
    kNewline,
    kIdentStart,  // ASCII letter or "_"
    kDigit,
    kOperator,    // one of {}()[],:;.+-*/%<>=!&|
    kQuote,
    kNonAscii,
};

constexpr std::array<std::uint8_t, 256> makeClassTable() {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0x80; c < 0x100; ++c) table[c] = kNonAscii;
    for (char c : std::string_view("\t\v\f\r ")) table[static_cast<unsigned char>(c)] = kSpace;
    table['\n'] = kNewline;
    for (int c = 'a'; c <= 'z'; ++c) table[c] = kIdentStart;
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = kIdentStart;
    table['_'] = kIdentStart;
    for (int c = '0'; c <= '9'; ++c) table[c] = kDigit;
    for (char c : std::string_view("{}()[],:;.+-*/%<>=!&|")) table[static_cast<unsigned char>(c)] = kOperator;
    table['"'] = kQuote;
    return table;
}

constexpr auto kClass = makeClassTable();

bool isTwoCharOperator(char a, char b) {
    switch (a) {
        case '=': case '!': case '<': case '>': case '+': case '*': case '/': return b == '=';
        case '-': return b == '=' || b == '>';
        case '&': return b == '&';
        case '|': return b == '|';
        default: return false;
    }
}

bool isAsciiIdentPart(unsigned char c) {
    return kClass[c] == kIdentStart || kClass[c] == kDigit;
}

// Characters in `text`, an invalid byte counting as one.
int columnsOf(std::string_view text) {
    for (unsigned char c : text) {
        if (c >= 0x80) return static_cast<int>(support::runeCount(text));
    }
    return static_cast<int>(text.size());
}

[[noreturn]] void fail(int line, int column, std::string_view message) {
    throw Error(std::to_string(line) + ":" + std::to_string(column) + ": E001 " + std::string(message));
}

// The lexer hands each token to `Sink` (push_back), which keeps it in a list or
// passes it on.
template <typename Sink>
class Lexer {
public:
    Lexer(std::string_view text, Sink tokens) : text_(text), tokens_(std::move(tokens)) {}

    Sink take() { return std::move(tokens_); }

    void run() {
        const std::size_t n = text_.size();
        while (pos_ < n) {
            const unsigned char c = static_cast<unsigned char>(text_[pos_]);
            switch (kClass[c]) {
                case kNewline:
                    tokens_.push_back({text_.substr(pos_, 1), line_, column_});
                    ++pos_;
                    ++line_;
                    column_ = 1;
                    break;
                case kSpace:
                    ++pos_;
                    ++column_;
                    break;
                case kIdentStart:
                    identifier(1, true);
                    break;
                case kDigit:
                    number();
                    break;
                case kQuote:
                    stringLiteral();
                    break;
                case kOperator:
                    if (c == '/' && pos_ + 1 < n && text_[pos_ + 1] == '/') {
                        if (!comment()) return finish();
                    } else {
                        operatorToken();
                    }
                    break;
                case kNonAscii:
                    nonAscii();
                    break;
                default:
                    fail(line_, column_, "caractere inesperado " + support::quoteRune(c));
            }
        }
        finish();
    }

private:
    void finish() { tokens_.push_back({"<EOF>", line_, column_}); }

    void emit(std::size_t start, int columns) {
        tokens_.push_back({text_.substr(start, pos_ - start), line_, column_});
        column_ += columns;
    }

    // Skips to the next "\n" without consuming it. A comment does not advance the
    // column. Returns false when the input ends inside the comment.
    bool comment() {
        const std::size_t next = text_.find('\n', pos_);
        if (next == std::string_view::npos) {
            pos_ = text_.size();
            return false;
        }
        pos_ = next;
        return true;
    }

    // The first character, `firstWidth` bytes long, is already known to start a name.
    void identifier(int firstWidth, bool ascii) {
        const std::size_t start = pos_;
        const std::size_t n = text_.size();
        pos_ += static_cast<std::size_t>(firstWidth);
        while (pos_ < n) {
            const unsigned char c = static_cast<unsigned char>(text_[pos_]);
            if (c < 0x80) {
                if (!isAsciiIdentPart(c)) break;
                ++pos_;
                continue;
            }
            const auto [r, width] = support::decodeRune(text_, pos_);
            if (!support::isLetter(r) && !support::isDecimalDigit(r)) break;
            ascii = false;
            pos_ += static_cast<std::size_t>(width);
        }
        const std::string_view word = text_.substr(start, pos_ - start);
        emit(start, ascii ? static_cast<int>(word.size()) : columnsOf(word));
    }

    void number() {
        const std::size_t start = pos_;
        const std::size_t n = text_.size();
        while (pos_ < n && kClass[static_cast<unsigned char>(text_[pos_])] == kDigit) ++pos_;
        if (pos_ + 1 < n && text_[pos_] == '.' &&
            kClass[static_cast<unsigned char>(text_[pos_ + 1])] == kDigit) {
            pos_ += 2;
            while (pos_ < n && kClass[static_cast<unsigned char>(text_[pos_])] == kDigit) ++pos_;
        }
        emit(start, static_cast<int>(pos_ - start));
    }

    void stringLiteral() {
        const std::size_t start = pos_;
        const std::size_t n = text_.size();
        bool escaped = false;
        std::size_t i = pos_ + 1;
        for (;;) {
            if (i >= n || text_[i] == '\n') fail(line_, column_, "texto sem fechamento");
            const char c = text_[i];
            if (c == '"') break;
            if (c == '\\') {
                escaped = true;
                i += 2;
                continue;
            }
            ++i;
        }
        pos_ = i + 1;
        const std::string_view literal = text_.substr(start, pos_ - start);
        // Without a backslash the literal cannot hold a line feed or a bad escape,
        // so only escaped literals need the full check.
        if (escaped && !support::unquote(literal)) fail(line_, column_, "texto inválido");
        emit(start, columnsOf(literal));
    }

    void operatorToken() {
        const std::size_t start = pos_;
        if (pos_ + 1 < text_.size() && isTwoCharOperator(text_[pos_], text_[pos_ + 1])) {
            pos_ += 2;
        } else {
            ++pos_;
        }
        emit(start, static_cast<int>(pos_ - start));
    }

    void nonAscii() {
        const auto [r, width] = support::decodeRune(text_, pos_);
        if (support::isLetter(r)) {
            identifier(width, false);
        } else if (support::isSpace(r)) {
            pos_ += static_cast<std::size_t>(width);
            ++column_;
        } else {
            fail(line_, column_, "caractere inesperado " + support::quoteRune(r));
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
    Sink tokens_;
};

// Passes every token on to a function instead of keeping it.
struct forwarder {
    const std::function<void(const Token&)>& each;
    void push_back(const Token& token) const { each(token); }
};

}  // namespace

TokenList lex(std::string_view text) {
    TokenList tokens;
    // Sources hold about one token per four bytes; reserving twice that avoids regrowth,
    // and the untouched part of a large list costs no memory.
    tokens.reserve(text.size() / 2 + 16);
    Lexer<TokenList> lexer(text, std::move(tokens));
    lexer.run();
    return lexer.take();
}

void lexEach(std::string_view text, const std::function<void(const Token&)>& each) {
    Lexer<forwarder>(text, forwarder{each}).run();
}

}  // namespace compiler
