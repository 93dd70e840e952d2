// Tokens of Go source text, for the reader of the library packages' declarations
// (std_api.cpp). It follows Go's lexical rules closely enough for declarations:
// comments are dropped, literals are kept whole, and the semicolons that Go
// inserts at line ends are produced, so top-level declarations can be told apart.
#pragma once

#include <string_view>
#include <vector>

namespace compiler::types {

enum class GoTokenKind {
    Identifier,  // keywords included
    Literal,     // number, string, raw string or rune
    Operator,    // punctuation; "..." and "<-" are one token each
    Semicolon,   // written or inserted at a line end
    End,
};

struct GoToken {
    GoTokenKind kind = GoTokenKind::End;
    std::string_view text;  // a view into the source; empty for End and inserted semicolons
};

// Every token of `source`, ending with one End token. Never fails: an unterminated
// literal or comment runs to the end of its line or of the text, and a byte that
// starts no token is an Operator of its own.
std::vector<GoToken> goTokens(std::string_view source);

bool isGoKeyword(std::string_view word) noexcept;

}  // namespace compiler::types
