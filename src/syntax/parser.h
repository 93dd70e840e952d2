// The parser: recursive descent over the token list, precedence climbing for
// binary operators. It checks syntax only and stops at the first error.
#pragma once

#include <string_view>

#include "syntax/node.h"

namespace compiler {

// The "program" node of `text`. Throws the lexer's E001 error unchanged, or an E002
// error "%d:%d: E002 <message> (encontrado "<token>")" at the first syntax error.
Node Parse(std::string_view text);
// The same for a text the tree arena keeps already, such as a source's Body: the tree
// refers to it instead of copying it.
Node ParseKept(Text text);

}  // namespace compiler
