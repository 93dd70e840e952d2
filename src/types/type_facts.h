// What the type pass learns about a program besides its errors, for tools that
// navigate it (the language server): where each name points, and the type of each
// expression.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "syntax/node.h"

namespace compiler {

enum class SymbolKind : std::uint8_t {
    Local,      // let, const or loop variable inside a function
    Parameter,  // a parameter, or self
    Function,
    Method,
    Record,  // struct or class
    Field,
    Enum,
    EnumMember,
    Constant,  // top-level const
    Module,    // an import alias
    Library,   // a member of a standard package (no declaration in the program)
    Builtin,   // print, len, assert, parallel
};

// One use of a name. `use` is the node whose Value is the name as written (a "name"
// node, or a "member" node for x.name), `declaration` the node that declares it: a
// let/const/for node, a param node, an fn/method node, a struct/class node, a field
// node, an enum node, a variant node; null for modules, library members and builtins.
// Sources are indexes into the list the pass was given.
struct NameUse {
    std::string_view name;  // the name where it stands in the source (also inside f"...{name}...")
    const Node* use = nullptr;
    std::size_t useSource = 0;
    const Node* declaration = nullptr;
    std::size_t declarationSource = 0;
    SymbolKind kind = SymbolKind::Local;
};

// What an expression is: its type as messages write it, and the record behind it
// (also through self), so that a tool can list its fields and methods.
struct ExpressionFact {
    std::string type;
    const Node* record = nullptr;  // struct/class node, or null
    std::size_t recordSource = 0;
};

struct TypeFacts {
    std::vector<NameUse> uses;
    std::unordered_map<const Node*, ExpressionFact> expressions;
    // Every declaration of a local or parameter, with its type, for hover on it.
    std::unordered_map<const Node*, std::string> declaredTypes;
};

}  // namespace compiler
