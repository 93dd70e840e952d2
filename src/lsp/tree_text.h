// Where the parts of a declaration stand in its source's text: the tree keeps lines
// and the names as slices of Body, and the rest is read from the text around them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/node.h"
#include "syntax/source.h"

namespace lsp {

// The node's own name as it stands in Body (for other nodes, its Value): its Value
// when that is a slice of Body; for a public function (whose Value is "pub " and the
// name) and a specialised generic one (named "__vr_generic_<name>_<type>" by the
// passes) the name after "fn" on its line. Nothing for other texts the passes made.
std::optional<std::string_view> nameSlice(const compiler::Source& source, const compiler::Node& node);

// Where that name starts in Body.
std::optional<std::size_t> nameOffset(const compiler::Source& source, const compiler::Node& node);

// Where a declaration whose name starts at `nameOffset` ends: after the "}" that
// closes its first brace at bracket depth zero, or at the end of its line when the
// line ends before any brace.
std::size_t declarationEnd(std::string_view body, std::size_t nameOffset);

// Where the declaration's line starts (its first byte that is not a space).
std::size_t declarationStart(std::string_view body, std::size_t nameOffset);

// A function's or method's heading as written, white space runs made one space and
// none inside the brackets' edges: "fn soma(a: int, b: int) -> int".
std::string signatureText(std::string_view body, std::size_t nameOffset);

// The parameters of such a heading, each as written ("a: int").
std::vector<std::string> parameterTexts(std::string_view signature);

// A type node as written: "int", "[]string", "[3]float", "map[string]int", "Option[int]".
std::string typeText(const compiler::Node& type);

// The first child of `node` of kind `kind`, or null.
const compiler::Node* childOfKind(const compiler::Node& node, compiler::NodeKind kind);

}  // namespace lsp
