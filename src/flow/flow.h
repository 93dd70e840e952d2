// The operations on flow modules (module.h). All are pure: they keep nothing between
// calls and never change the module they are given. Errors are returned as values:
// an empty string means success.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "flow/module.h"

namespace flow {

using Error = std::string;  // empty: no error

// Type notation (types.cpp).
// N for "[N]S" with N canonical decimal from 1 to 65536 and S a scalar; else 0.
std::int64_t ArraySize(std::string_view type);
// S for "[]S" or a valid "[N]S" with scalar S; else "".
std::string Element(std::string_view type);
// True for the scalars, "map", "any" and the list and array forms.
bool valid(std::string_view type);
// True for "int", "float", "bool" and "string".
bool isScalar(std::string_view type);
// Whether `text` is an accepted literal of `type`.
bool lit(std::string_view type, std::string_view text);

// The quoted form of a string value (quote.cpp), and the decoding of a Go
// double-quoted string literal (false when `literal` is not one).
std::string quoted(std::string_view text);
bool unquote(std::string_view literal, std::string& text);

// The JSON form (json.cpp): writing and reading are exact inverses.
std::string WriteJSON(const Module& module, bool indent = false);
// The same text handed to `sink` in pieces, so that the JSON of a large module never
// stands in memory whole.
void WriteJSON(const Module& module, bool indent, const std::function<void(std::string_view)>& sink);
// Reads a module; malformed or mistyped JSON is an error, never a crash.
std::pair<Module, Error> ReadJSON(std::string_view json);

// The checks every producer and consumer runs (verify.cpp).
Error Verify(const Module& module);

// Constant folding within blocks and removal of dead instructions (optimize.cpp).
std::pair<Module, Error> Optimize(const Module& module);

// The Go program of a verified module, formatted by gofmt (emit_go.cpp).
std::pair<std::string, Error> EmitGo(const Module& module);
// The Go type of a built-in flow type.
std::string goType(std::string_view type);

// Native back ends for the integer-and-boolean core of the module. LLVM IR text
// (emit_llvm*.cpp): `runtimeCalls` selects the variant that prints through functions
// the host supplies (for WebAssembly), false the printf variant with a C main.
std::pair<std::string, Error> EmitLLVM(bool runtimeCalls, const Module& module);
// AMD64 assembly text in the GNU assembler's syntax (emit_amd64*.cpp).
std::pair<std::string, Error> EmitAMD64(const Module& module);

}  // namespace flow
