// The syntax tree. A node owns its children by value: no parent links, no sharing,
// so passes can change a tree in place and moving a subtree is cheap.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace compiler {

enum class NodeKind : std::uint8_t {
    Program, Block, Fn, Method, Generic, Constraint, Param, Result, Let, Const, If, For, While,
    Return, Break, Continue, Assign, Expr, Struct, Class, Field, Enum, Variant, Interface,
    Signature, Type, Literal, Name, Interpolation, List, Map, Pair, Unary, Member, Call, Index,
    Binary,
    // Kinds added by the checking passes.
    EnumValue,
};

// The kind's name as the JSON form and the messages write it ("program", "fn", ...).
std::string_view kindName(NodeKind kind) noexcept;

struct Node {
    NodeKind Kind = NodeKind::Program;
    int Line = 0;  // kept beside Kind so a node packs into 64 bytes
    std::string Value;
    std::vector<Node> Children;

    Node() = default;
    Node(NodeKind kind, std::string value, int line) : Kind(kind), Line(line), Value(std::move(value)) {}
};

// Indented JSON of a tree: keys Kind, Value (left out when empty), Line, Children
// (left out when there are none).
std::string treeJson(const Node& root);
// The same text handed to `sink` in pieces, for trees whose text is too large to hold.
void writeTreeJson(const Node& root, const std::function<void(std::string_view)>& sink);

}  // namespace compiler
