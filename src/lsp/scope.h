// What is visible at a place of a file while it is being typed, when it may not
// parse: read from the newest analysis whose type pass reached the file, by line, and
// from the text before the cursor.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/analysis.h"
#include "lsp/workspace.h"

namespace lsp {

// The analysis of the project whose type pass reached `path`: the current one, else
// the newest before it.
const Program* typedProgram(const Project& project, const std::string& path);

struct RecordRef {
    const compiler::Node* node = nullptr;  // struct or class
    std::size_t source = 0;
};

// The record `name` of `module`.
std::optional<RecordRef> recordNamed(const Program& program, std::string_view module, std::string_view name);
// The top-level declaration of the source whose text holds the one-based line (a
// function, or a class for the lines of its methods), or null.
const compiler::Node* statementAround(const Program& program, std::size_t source, int line);

// The type (as the type pass writes it) of `name` seen from the one-based line of the
// file: its nearest use or declaration above; `self` is the class around the line.
std::string typeOfName(const Program& program, std::size_t file, std::string_view name, int line);
// The type of a chain of names a.b.c (fields of records after the first).
std::string typeOfChain(const Program& program, std::size_t file, const std::vector<std::string>& chain, int line);

// Names separated by dots that end just before byte `end` of the text ("a.b" for
// "x = a.b|"); empty when something other than a name comes before a dot.
std::vector<std::string> chainBefore(std::string_view text, std::size_t end);
// Where the name that ends at `end` starts.
std::size_t nameStartBefore(std::string_view text, std::size_t end);

// The imports of a text as written ("app.loja.itens", "http"), read from its lines, so
// that they are known in a text that does not parse.
std::vector<std::string> importsOf(std::string_view text);
// The name an import is used by: its last part.
std::string aliasOf(std::string_view imported);

}  // namespace lsp
