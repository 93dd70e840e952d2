// Velora names that Go would read as its own: its keywords, its predeclared names
// (types, constants, nil, builtin functions), `init` and `_`, and the names the
// generated file itself declares or imports (fmt, sync, the velAssert/velParallel
// support functions). Such a name is written into the Go text as kGoRenamePrefix +
// the name, the same way wherever it appears, so a declaration, its uses and the files
// of other modules agree.
#pragma once

#include <string>
#include <string_view>

namespace compiler {

inline constexpr std::string_view kGoRenamePrefix = "__vr_n_";

// True when `name`, written as it is, would mean something else to Go or clash with
// the generated code. Names already carrying kGoRenamePrefix are renamed once more, so
// no program name can meet the renamed form of another. `len` and `print` are not in
// the set: they are velora's own builtins, which no program can declare.
bool isGoReservedName(std::string_view name) noexcept;

// The folder below src/ of the generated module that holds the project module `key`
// ("shop/cart"). Go lets only the packages below a folder named internal's parent
// import it, and the entry package is not below src/, so such a segment is renamed.
std::string goModuleFolder(std::string_view key);

// `goText` with kGoRenamePrefix taken off every name that carries it, once: the
// spelling of the program's own names, for messages that quote generated text.
std::string withVeloraNames(std::string_view goText);

}  // namespace compiler
