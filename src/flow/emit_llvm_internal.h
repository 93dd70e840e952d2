// Shared between the parts of the LLVM IR emitter (emit_llvm*.cpp): type mapping,
// function names and the writer of one function definition.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "flow/flow.h"

namespace flow::llvmir {

// The LLVM type of a slot: "i64" for "int", "i1" for "bool"; empty for any other type.
std::string_view slotType(std::string_view type);
// The LLVM type of a result: a slot type, or "void"; empty for any other type.
std::string_view returnType(std::string_view type);

// Flow function name -> LLVM name ("vr_main" for the entry, else "vr_f" + position).
using FunctionNames = std::unordered_map<std::string, std::string>;
FunctionNames nameFunctions(const Module& module);

// Appends the definition of `function` to `out`. The module must have passed Verify
// and the type checks; an operation outside the integer-and-boolean core is an error
// (and leaves `out` partly written, so the caller drops it).
Error writeFunction(const Function& function, const FunctionNames& names, bool runtimeCalls, std::string& out);

}  // namespace flow::llvmir
