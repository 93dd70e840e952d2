// Number literals in the Go text. Velora reads every number in base 10, while Go
// reads an integer with a leading zero as octal (010 is 8, 09 does not compile).
#pragma once

#include <string_view>

namespace compiler {

// The Go text of the literal token `literal`: a number loses the zeros before its
// first significant digit (010 -> 10, 000 -> 0, 007.5 -> 7.5); any other token is
// returned as it is. The result is a suffix of `literal`.
std::string_view goNumberLiteral(std::string_view literal) noexcept;

}  // namespace compiler
