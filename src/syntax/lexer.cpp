// The lexer: one forward pass over the bytes, with table-driven fast paths for
// ASCII and Unicode tables for everything else.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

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
    kIdentStart,  // ASCII letter or "_" (support::isIdentifierStart, for ASCII)
    kDigit,
    kOperator,    // one of {}()[],:;.+-*/%<>=!&|
    kQuote,
    kNonAscii,
};

// Besides its class (the low three bits), each byte carries flags for the loops that
// skip runs of bytes. One table serves every lookup, so one register holds its address.
using ByteFlag = std::uint8_t;
constexpr ByteFlag kClassBits = 7;
constexpr ByteFlag kSpaceFlag = 8;        // kSpace
constexpr ByteFlag kDigitFlag = 16;       // kDigit
constexpr ByteFlag kNamePartFlag = 32;    // kIdentStart or kDigit
constexpr ByteFlag kStringStopFlag = 64;  // ends a plain run in a string literal: quote,
                                          // backslash, line feed (an error) or non-ASCII
                                          // (counts columns differently)

constexpr std::array<std::uint8_t, 256> makeByteTable() {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0x80; c < 0x100; ++c) table[c] = kNonAscii | kStringStopFlag;
    for (char c : std::string_view("\t\v\f\r ")) table[static_cast<unsigned char>(c)] = kSpace | kSpaceFlag;
    table['\n'] = kNewline | kStringStopFlag;
    for (int c = 'a'; c <= 'z'; ++c) table[c] = kIdentStart | kNamePartFlag;
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = kIdentStart | kNamePartFlag;
    table['_'] = kIdentStart | kNamePartFlag;
    for (int c = '0'; c <= '9'; ++c) table[c] = kDigit | kDigitFlag | kNamePartFlag;
    for (char c : std::string_view("{}()[],:;.+-*/%<>=!&|")) table[static_cast<unsigned char>(c)] = kOperator;
    table['"'] = kQuote | kStringStopFlag;
    table['\\'] = kStringStopFlag;
    return table;
}

constexpr auto kByte = makeByteTable();

inline unsigned char byteAt(const char* p) { return static_cast<unsigned char>(*p); }

// Two-character operators and "//": an operator byte and the byte after it pair up
// when their entries in these tables share a bit.
enum PairBit : std::uint8_t { kThenEquals = 1, kThenGreater = 2, kThenAmp = 4, kThenBar = 8, kThenSlash = 16 };

constexpr std::array<std::uint8_t, 256> makePairFirstTable() {
    std::array<std::uint8_t, 256> table{};
    for (char c : std::string_view("=!<>+*")) table[static_cast<unsigned char>(c)] = kThenEquals;
    table['/'] = kThenEquals | kThenSlash;
    table['-'] = kThenEquals | kThenGreater;
    table['&'] = kThenAmp;
    table['|'] = kThenBar;
    return table;
}

constexpr std::array<std::uint8_t, 256> makePairSecondTable() {
    std::array<std::uint8_t, 256> table{};
    table['='] = kThenEquals;
    table['>'] = kThenGreater;
    table['&'] = kThenAmp;
    table['|'] = kThenBar;
    table['/'] = kThenSlash;
    return table;
}

constexpr auto kPairFirst = makePairFirstTable();
constexpr auto kPairSecond = makePairSecondTable();

bool isOctal(char c) { return c >= '0' && c <= '7'; }

// Whether the escapes of a literal body (between its quotes, already known to hold
// no unescaped quote or line feed) are all valid Go escapes: the same verdict as
// support::unquote, without building the value.
bool validEscapes(std::string_view body) {
    std::size_t i = 0;
    const std::size_t n = body.size();
    while (i < n) {
        if (body[i] != '\\') {
            ++i;
            continue;
        }
        if (i + 1 >= n) return false;
        const char e = body[i + 1];
        i += 2;
        switch (e) {
            case 'a': case 'b': case 'f': case 'n': case 'r': case 't': case 'v': case '\\': case '"':
                break;
            case 'x':
            case 'u':
            case 'U': {
                const std::size_t digits = e == 'x' ? 2 : e == 'u' ? 4 : 8;
                if (n - i < digits) return false;
                char32_t value = 0;
                for (std::size_t j = 0; j < digits; ++j) {
                    char32_t digit;
                    if (!support::unhex(body[i + j], digit)) return false;
                    value = value << 4 | digit;
                }
                i += digits;
                if (e != 'x' && !support::validRune(value)) return false;
                break;
            }
            case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
                if (n - i < 2 || !isOctal(body[i]) || !isOctal(body[i + 1])) return false;
                // Three octal digits reach 511; a byte ends at 255.
                if (e > '3') return false;
                i += 2;
                break;
            }
            default:
                return false;  // includes \' and unknown escapes
        }
    }
    return true;
}

[[noreturn, gnu::cold]] void fail(int line, int column, std::string_view message) {
    throw Error(std::to_string(line) + ":" + std::to_string(column) + ": E001 " + std::string(message));
}

[[noreturn, gnu::cold]] void unexpected(int line, int column, char32_t r) {
    fail(line, column, "caractere inesperado " + support::quoteRune(r));
}

// Keeps the tokens in a list.
struct ListSink {
    TokenList& tokens;
    void put(std::string_view text, int line, int column) const {
        // With the room test made here, the compiler drops push_back's own growth path,
        // which needs the token in memory, from the common case.
        if (tokens.end() != tokens.begin() + tokens.capacity()) [[likely]] {
            tokens.push_back({text, line, column});
        } else {
            grow(text, line, column);
        }
    }
    [[gnu::noinline]] void grow(std::string_view text, int line, int column) const {
        tokens.push_back({text, line, column});
    }
};

// Keeps the tokens in the parser's compact form.
struct ParserSink {
    std::vector<ParserToken>& tokens;
    void put(std::string_view text, int line, int) const {
        const ParserToken token{text.data(), static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(line)};
        if (tokens.end() != tokens.begin() + tokens.capacity()) [[likely]] {
            tokens.push_back(token);
        } else {
            grow(token);
        }
    }
    [[gnu::noinline]] void grow(const ParserToken& token) const { tokens.push_back(token); }
};

// Hands every token on to a function as soon as it is scanned.
struct EachSink {
    const std::function<void(const Token&)>& each;
    void put(std::string_view text, int line, int column) const { each(Token{text, line, column}); }
};

// Advances past the bytes that have `flag`. Without `kBounded` the loop has no end
// check: the caller knows a byte without it (a line feed) comes first.
template <bool kBounded>
const char* skipWhile(ByteFlag flag, const char* p, const char* end) {
    while ((!kBounded || p != end) && (kByte[byteAt(p)] & flag) != 0) ++p;
    return p;
}

// The column of a byte is its distance from the start of its line plus one. Anything
// that takes more bytes than columns (a multibyte character, a comment) moves the
// line start forward by the difference, so only tokens with such characters count them.
template <typename Sink>
class Scanner {
public:
    Scanner(std::string_view text, Sink sink)
        : text_(text), begin_(text.data()), end_(text.data() + text.size()), p_(begin_),
          lineStart_(begin_), sink_(std::move(sink)) {}

    void run() {
        // No token runs past a line feed but a string literal, and that one only to
        // fail, so up to the last line feed the loops over names, digits and spaces
        // need no end check; the rest of the text is scanned with them.
        const std::size_t lastNewline = text_.rfind('\n');
        if (lastNewline != std::string_view::npos) scanUntil<false>(begin_ + lastNewline + 1);
        scanUntil<true>(end_);
        sink_.put("<EOF>", line_, static_cast<int>(p_ - lineStart_) + 1);
    }

    // Scans on to just after the last line feed within `bytes`, or the first one past
    // them, so that the same fast loops serve every chunk; with no line feed left, to
    // the end and "<EOF>". Returns whether the text is done.
    bool runChunk(std::size_t bytes) {
        const std::string_view rest = text_.substr(static_cast<std::size_t>(p_ - begin_));
        std::size_t newline = rest.substr(0, bytes).rfind('\n');
        if (newline == std::string_view::npos) newline = rest.find('\n', bytes);
        if (newline != std::string_view::npos) {
            scanUntil<false>(p_ + newline + 1);
            return false;
        }
        scanUntil<true>(end_);
        sink_.put("<EOF>", line_, static_cast<int>(p_ - lineStart_) + 1);
        return true;
    }

private:
    // Where a token ends, and how many more bytes than characters it holds.
    struct Span {
        const char* end;
        std::size_t extraBytes;
    };

    // The rest of a name from `p` on, where a non-ASCII byte comes before any byte
    // that ends an ASCII name.
    [[gnu::noinline]] Span nonAsciiNameEnd(const char* p) const {
        std::size_t extraBytes = 0;
        for (;;) {
            p = skipWhile<true>(kNamePartFlag, p, end_);
            if (p == end_ || byteAt(p) < 0x80) return {p, extraBytes};
            const auto [r, width] = support::decodeRune(text_, static_cast<std::size_t>(p - begin_));
            if (!support::isIdentifierPart(r)) return {p, extraBytes};
            p += width;
            extraBytes += static_cast<std::size_t>(width - 1);
        }
    }

    // Scans the tokens that start before `stop`: with `kBounded` the end of the text,
    // without it just after a line feed, which ends every run of bytes and every
    // token that does not fail. The state lives in locals while scanning: stores into
    // the token list could otherwise alias it.
    template <bool kBounded>
    void scanUntil(const char* const stop) {
        const char* p = p_;
        const char* lineStart = lineStart_;
        int line = line_;

        const auto column = [&](const char* at) { return static_cast<int>(at - lineStart) + 1; };
        const auto emit = [&](const char* start, int col) {
            sink_.put(std::string_view(start, static_cast<std::size_t>(p - start)), line, col);
        };

        while (p < stop) {
            // Most tokens are followed by a space or by indentation: skip it before the
            // dispatch. Without `kBounded` the line feed before `stop` ends the run.
            if (*p == ' ') {
                p = skipWhile<kBounded>(kSpaceFlag, p + 1, stop);
                if (kBounded && p == stop) break;
            }
            const unsigned char c = byteAt(p);
            const char* const start = p;
            // The mask keeps the value within the cases, so the jump needs no range check.
            switch (kByte[c] & kClassBits) {
                case kSpace:
                    p = skipWhile<kBounded>(kSpaceFlag, p + 1, stop);
                    break;
                case kNewline:
                    ++p;
                    emit(start, column(start));
                    ++line;
                    lineStart = p;
                    break;
                case kIdentStart:
                    p = skipWhile<kBounded>(kNamePartFlag, p + 1, stop);
                    if ((!kBounded || p != stop) && byteAt(p) >= 0x80) [[unlikely]] {
                        const Span name = nonAsciiNameEnd(p);
                        p = name.end;
                        emit(start, column(start));
                        lineStart += name.extraBytes;
                        break;
                    }
                    emit(start, column(start));
                    break;
                case kDigit:
                    p = skipWhile<kBounded>(kDigitFlag, p + 1, stop);
                    if ((!kBounded || stop - p >= 2) && *p == '.' && (kByte[byteAt(p + 1)] & kDigitFlag) != 0) {
                        p = skipWhile<kBounded>(kDigitFlag, p + 2, stop);
                    }
                    emit(start, column(start));
                    break;
                case kQuote: {
                    const int col = column(p);
                    const Span literal = stringLiteral(p, line, col);
                    p = literal.end;
                    emit(start, col);
                    lineStart += literal.extraBytes;
                    break;
                }
                case kOperator:
                    if (!kBounded || stop - p >= 2) {
                        const unsigned pair = kPairFirst[c] & kPairSecond[byteAt(p + 1)];
                        if (pair == kThenSlash) {
                            // A comment runs to the line feed, which stays a token, and
                            // does not advance the column.
                            const void* next = std::memchr(p, '\n', static_cast<std::size_t>(stop - p));
                            const char* commentEnd = next != nullptr ? static_cast<const char*>(next) : stop;
                            lineStart += commentEnd - p;
                            p = commentEnd;
                            break;
                        }
                        if (pair != 0) ++p;
                    }
                    ++p;
                    emit(start, column(start));
                    break;
                case kNonAscii: {
                    const auto [r, width] = support::decodeRune(text_, static_cast<std::size_t>(p - begin_));
                    const int col = column(p);
                    p += width;
                    if (support::isIdentifierStart(r)) {
                        const Span name = nonAsciiNameEnd(p);
                        p = name.end;
                        emit(start, col);
                        lineStart += name.extraBytes;
                    } else if (!support::isSpace(r)) {
                        unexpected(line, col, r);
                    }
                    lineStart += width - 1;
                    break;
                }
                default:
                    unexpected(line, column(p), c);
            }
        }

        p_ = p;
        lineStart_ = lineStart;
        line_ = line;
    }

    // The string literal that starts at `start`.
    [[gnu::noinline]] Span stringLiteral(const char* start, int line, int col) const {
        const char* p = start;
        bool escaped = false;
        bool ascii = true;
        ++p;
        for (;;) {
            while (p != end_ && (kByte[byteAt(p)] & kStringStopFlag) == 0) ++p;
            if (p == end_ || *p == '\n') fail(line, col, "texto sem fechamento");
            if (*p == '"') break;
            if (*p == '\\') {
                // The escaped byte is skipped unseen, a line feed included.
                if (end_ - p <= 2) fail(line, col, "texto sem fechamento");
                escaped = true;
                p += 2;
            } else {
                ascii = false;
                ++p;
            }
        }
        ++p;
        const std::string_view literal(start, static_cast<std::size_t>(p - start));
        // Without a backslash the literal cannot hold a line feed or a bad escape,
        // so only escaped literals need the full check.
        if (escaped && !validEscapes(literal.substr(1, literal.size() - 2))) fail(line, col, "texto inválido");
        return {p, ascii ? 0 : literal.size() - support::runeCount(literal)};
    }

    std::string_view text_;
    const char* begin_;
    const char* end_;
    const char* p_;
    const char* lineStart_;
    int line_ = 1;
    Sink sink_;
};

}  // namespace

TokenList lex(std::string_view text) {
    TokenList tokens;
    // Sources hold about one token per four bytes; reserving twice that avoids regrowth,
    // and the untouched part of a large list costs no memory.
    tokens.reserve(text.size() / 2 + 16);
    Scanner<ListSink>(text, ListSink{tokens}).run();
    return tokens;
}

struct ParserTokenStream::Scan {
    Scanner<ParserSink> scanner;
};

ParserTokenStream::ParserTokenStream(std::string_view text, std::size_t chunkBytes)
    : chunkBytes_(std::max<std::size_t>(chunkBytes, 1)) {
    if (text.size() > kLongestSource) throw Error(std::string(kSourceTooLong));
    // Sources hold about one token per four bytes; a chunk rarely needs more than this.
    buffer_.reserve(std::min(text.size(), chunkBytes_) / 2 + 16);
    scan_ = std::make_unique<Scan>(Scan{Scanner<ParserSink>(text, ParserSink{buffer_})});
    refill(0);
}

ParserTokenStream::~ParserTokenStream() = default;

void ParserTokenStream::refill(std::size_t from) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(from));
    base_ += from;
    // A chunk may hold fewer tokens than the lookahead needs.
    while (!complete_ && buffer_.size() < 3) complete_ = scan_->scanner.runChunk(chunkBytes_);
}

void ParserTokenStream::checkRest() {
    while (!complete_) {
        buffer_.clear();
        complete_ = scan_->scanner.runChunk(chunkBytes_);
    }
}

int columnOfToken(std::string_view text, std::size_t index) {
    // Only error messages need a column: lexing again up to the token is cheap enough.
    struct Found {
        int column;
    };
    std::size_t seen = 0;
    try {
        lexEach(text, [&](const Token& token) {
            if (seen++ == index) throw Found{token.Column};
        });
    } catch (const Found& found) {
        return found.column;
    }
    return 1;
}

void lexEach(std::string_view text, const std::function<void(const Token&)>& each) {
    Scanner<EachSink>(text, EachSink{each}).run();
}

}  // namespace compiler
