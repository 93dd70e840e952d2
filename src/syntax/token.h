// Tokens of a .vel source. A token is a slice of the source text (the caller keeps
// the text alive); its kind is read from the text itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/large_buffer.h"

namespace compiler {

struct Token {
    std::string_view Text;  // "\n" for a line break, "<EOF>" for the end
    int Line;               // 1-based
    int Column;             // 1-based, in characters
};

// Token lists of big files are large and short-lived; they live in huge-page memory.
using TokenList = std::vector<Token, platform::LargeBufferAllocator<Token>>;

// A token as the parser keeps it: 16 bytes instead of 24. The column is left out; an
// error message works it out again with columnOfToken.
struct ParserToken {
    const char* data;  // a slice of the source, or "<EOF>"
    std::uint32_t size;
    std::uint32_t line;
    std::string_view text() const noexcept { return {data, size}; }
};

// The bytes of text lexed at a time for the parser: the tokens of a chunk stay in the
// cache, where the whole list of a large file would take four times its size in fresh
// memory.
inline constexpr std::size_t kParserChunkBytes = std::size_t{64} << 10;

// Offsets, lines and token sizes are kept in 32 bits: a source is at most this long,
// and a longer one is refused with this error.
inline constexpr std::size_t kLongestSource = UINT32_MAX;
inline constexpr std::string_view kSourceTooLong = "1:1: E001 arquivo grande demais (limite de 4 GiB)";

// The tokens of a text for the parser, lexed a chunk at a time as parsing moves on,
// with the same tokens and errors as lex, starting with kSourceTooLong.
class ParserTokenStream {
public:
    // Lexes the first chunk. Chunks end just after a line feed about `chunkBytes` on.
    explicit ParserTokenStream(std::string_view text, std::size_t chunkBytes = kParserChunkBytes);
    ~ParserTokenStream();
    ParserTokenStream(const ParserTokenStream&) = delete;
    ParserTokenStream& operator=(const ParserTokenStream&) = delete;

    // The tokens at hand: tokens()[i] is the token at index base() + i of the whole
    // list. Unless the last of them is "<EOF>", there are at least three.
    const ParserToken* tokens() const noexcept { return buffer_.data(); }
    std::size_t size() const noexcept { return buffer_.size(); }
    std::size_t base() const noexcept { return base_; }

    // Drops the tokens before tokens()[from] and lexes on until three are at hand from
    // it on, or the list is complete. Throws at a lexical error.
    void refill(std::size_t from);

    // Lexes the rest of the text only for its first lexical error, which is thrown.
    // The tokens at hand are lost.
    void checkRest();

private:
    struct Scan;
    std::vector<ParserToken> buffer_;
    std::unique_ptr<Scan> scan_;
    std::size_t chunkBytes_;
    std::size_t base_ = 0;
    bool complete_ = false;
};

// The column lex gives to the token at `index` of the list of `text`, which lexes
// without error up to it.
int columnOfToken(std::string_view text, std::size_t index);

// The tokens of `text`, ending with "<EOF>". Throws support::Error with an E001 text
// ("%d:%d: E001 ...") at the first lexical error. A byte-order mark is not removed.
TokenList lex(std::string_view text);

// The same tokens handed to `each` one at a time, without a list; an error ends the
// scan after the tokens before it were handed on.
void lexEach(std::string_view text, const std::function<void(const Token&)>& each);

// The JSON form of the token list of the file at `path` (byte-order mark removed),
// indented, without a final line break, handed to `sink` in pieces: the text is many
// times the size of the file.
void Tokens(const std::string& path, const std::function<void(std::string_view)>& sink);

// The token list as indented JSON.
std::string tokensJson(const TokenList& tokens);

}  // namespace compiler
