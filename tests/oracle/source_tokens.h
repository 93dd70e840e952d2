// A .vel text seen as tokens with byte offsets, bracket pairs and lines, for the
// mutations of the type oracle to find places to change.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oracle {

enum class Kind { Word, Keyword, Number, String, Op, Newline, End };

struct Tok {
    std::string_view text;
    std::size_t offset = 0;  // byte offset in the source
    int line = 0;
    Kind kind = Kind::Op;
    int match = -1;  // index of the paired bracket, for ( ) [ ] { }
    std::size_t end() const { return offset + text.size(); }
};

// A call site: the index of its "(" and the token ranges [first, last] of its arguments.
struct Call {
    std::size_t open = 0;
    std::vector<std::pair<std::size_t, std::size_t>> args;
};

class SourceTokens {
public:
    // Nothing when the text does not lex.
    static std::optional<SourceTokens> of(std::string_view text);

    std::string_view text() const { return text_; }
    const std::vector<Tok>& tokens() const { return tokens_; }
    const Tok& at(std::size_t i) const { return tokens_[i]; }
    std::size_t size() const { return tokens_.size(); }

    bool is(std::size_t i, std::string_view text) const { return i < tokens_.size() && tokens_[i].text == text; }
    // The token before / after `i` on the same line, if any.
    std::optional<std::size_t> prevOnLine(std::size_t i) const;
    std::optional<std::size_t> nextOnLine(std::size_t i) const;

    std::size_t lineStart(std::size_t offset) const;  // offset of the line's first byte
    std::size_t lineEnd(std::size_t offset) const;    // offset of its line feed (or the end)
    std::string indentOf(std::size_t offset) const;   // the line's leading blanks
    // The index of the first token of the line holding token `i`.
    std::size_t firstOnLine(std::size_t i) const;

    // Names used as references: not a keyword, not the name a declaration introduces,
    // not in import or module lines, not the f of f"...".
    std::vector<std::size_t> references() const;
    // Call sites (a "(" right after a name, "]" or ")"), function declarations left out.
    std::vector<Call> calls() const;
    // Binary operator tokens.
    std::vector<std::size_t> binaryOperators() const;
    // Byte offsets of the starts of lines where a statement may be inserted: inside a
    // statement block (function bodies and the blocks in them), not inside brackets.
    std::vector<std::size_t> statementStarts() const;
    // Whether token `i` (a "{") opens a statement block.
    bool opensBlock(std::size_t i) const;
    // The innermost statement block holding token `i`: the index of its "{".
    std::optional<std::size_t> enclosingBlock(std::size_t i) const;

private:
    bool opensBlockBefore(std::size_t i) const;  // innermost open bracket at `i` is a block
    bool atTopLevel(std::size_t i) const;        // no bracket is open at `i`

    std::string_view text_;
    std::vector<Tok> tokens_;
};

bool isKeyword(std::string_view word);

}  // namespace oracle
