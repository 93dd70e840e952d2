// The source formatter: re-indents a .vel text by bracket depth without parsing it,
// so it also works on files that do not compile yet.
#pragma once

#include <string>
#include <string_view>

namespace compiler {

// The canonical layout of `text`: byte-order mark and CR of CRLF dropped, every line
// trimmed and indented by four spaces per bracket open before it (a line starting
// with closers stands at the depth after them; from 32 open brackets on, lines stand
// at 32), blank lines left empty and exactly
// one final line break. Throws support::Error "linha %d: ..." for a line that does
// not lex or closes more than is open, and "delimitadores desequilibrados" when
// brackets are still open at the end.
std::string FormatIndent(std::string_view text);

}  // namespace compiler
