// Tokens of a .vel source. A token is a slice of the source text (the caller keeps
// the text alive); its kind is read from the text itself.
#pragma once

#include <functional>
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
