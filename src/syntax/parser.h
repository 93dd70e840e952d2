// The parser: recursive descent over the token list, precedence climbing for
// binary operators. It checks syntax only and stops at the first error.
#pragma once

#include <string_view>

#include "syntax/node.h"

namespace compiler {

// How deeply a program may nest: blocks, ifs, types and expressions, each operator,
// call, index and member access of a chain counting as a level too. Every stage
// after the parser takes a program this deep, the Go formatter and compiler
// included (Go's parser stops at 100,000 levels of its own and the generated Go
// nests about twice as deep as the source; Go's compile time grows with the square
// of the depth of some constructs, which stays within seconds here).
inline constexpr int kMaxNesting = 10000;
// Types, which Go compiles in a time that grows with the square of their depth, nest
// at most this deep (each level counts towards kMaxNesting too).
inline constexpr int kMaxTypeNesting = 1000;

// The limit in force: kMaxNesting, or less when the command's stack could not be
// reserved in full (setNestingLimit, at start-up). The error states it.
int nestingLimit() noexcept;
void setNestingLimit(int levels) noexcept;

// The "program" node of `text`. Throws the lexer's E001 error unchanged, or an E002
// error "%d:%d: E002 <message> (encontrado "<token>")" at the first syntax error.
Node Parse(std::string_view text);
// The same for a text the tree arena keeps already, such as a source's Body: the tree
// refers to it instead of copying it.
Node ParseKept(Text text);

}  // namespace compiler
