// The linear IR (the older experimental form, "IR experimental" in messages): one flat,
// typed instruction list per function, every value defined once, no control flow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ir {

using Type = std::string;  // "i64", "bool", "string"; "void" only as a return type

struct Value {
    std::int64_t ID = 0;
    Type ValueType;    // JSON key "Type"
    std::string Name;  // a parameter's name; omitted when empty
};

struct Instruction {
    std::string Op;
    std::optional<Value> Result;
    std::vector<std::int64_t> Args;
    std::string Literal;
    std::int64_t Line = 0;
};

struct Function {
    std::string Name;
    std::vector<Value> Params;
    Type Return;
    std::vector<Instruction> Instructions;
};

struct Module {
    std::int64_t Version = 1;
    std::vector<Function> Functions;
};

// Whether `text` is a literal of `type` as the lowering writes it: a signed 64-bit
// decimal integer for "i64", "true" or "false" for "bool", a Go string literal for
// "string" ("..." with escapes, `raw`, or one character in single quotes).
bool literal(const Type& type, const std::string& text);
// The first failure of the module's checks, or an empty string.
std::string Verify(const Module& module);
// The module as JSON indented with two spaces per level, without a final line break.
std::string WriteJSON(const Module& module);

}  // namespace ir

namespace compiler {

struct Node;

// The linear IR of the entry file at `path` (a project's main.vel, taken alone), and an
// error: empty on success. On failure the module holds the functions lowered so far.
std::pair<ir::Module, std::string> LowerIR(const std::string& path);

// One "fn" node lowered into a function, and an error: empty on success.
std::pair<ir::Function, std::string> lowerFunction(const Node& node);

}  // namespace compiler
