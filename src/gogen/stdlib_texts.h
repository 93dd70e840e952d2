// The Go library packages (http, json, env, fs, ...) that every generated module
// receives as stdlib/<name>/lib.go, carried inside the program byte for byte.
#pragma once

#include <optional>
#include <string_view>

namespace compiler {

// The text of stdlib/<name>/lib.go as it was when the program was built; nothing
// for a name that is no library package.
std::optional<std::string_view> stdlibText(std::string_view name);

}  // namespace compiler
