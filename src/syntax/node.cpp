/*
 * Gives each node kind its printed name, deep-copies trees and writes a tree as indented JSON.
 * Both JSON entry points share writeNode: one returns the whole text, the other hands it to a
 * sink.
 */
#include "syntax/node.h"

#include <array>

#include "support/json_writer.h"

namespace compiler {

std::string_view kindName(NodeKind kind) noexcept {
    // The names follow NodeKind's order, so a new kind must be added here at the same index and
    // the count raised.
    static constexpr std::array<std::string_view, 38> names = {
        "program", "block", "fn", "method", "generic", "constraint", "param", "result", "let",
        "const", "if", "for", "while", "return", "break", "continue", "assign", "expr", "struct",
        "class", "field", "enum", "variant", "interface", "signature", "type", "literal", "name",
        "interpolation", "list", "map", "pair", "unary", "member", "call", "index", "binary",
        "enumvalue",
    };
    return names[static_cast<std::size_t>(kind)];
}

Node Node::clone() const {
    Node copy(Kind, Value, Line);
    // Each child is cloned recursively into an array of exactly the old size.
    copy.Children.fill(Children.size(), [this](std::size_t i) { return Children[i].clone(); });
    return copy;
}

namespace {

void writeNode(support::JsonWriter& json, const Node& node) {
    json.beginObject();
    json.key("Kind");
    json.string(kindName(node.Kind));
    // Empty values and empty child lists are left out, so a break node writes only Kind and Line.
    if (!node.Value.empty()) {
        json.key("Value");
        json.string(node.Value);
    }
    json.key("Line");
    json.integer(node.Line);
    if (!node.Children.empty()) {
        json.key("Children");
        json.beginArray();
        for (const Node& child : node.Children) writeNode(json, child);
        json.endArray();
    }
    json.endObject();
}

}  // namespace

std::string treeJson(const Node& root) {
    support::JsonWriter json(/*indent=*/true);
    writeNode(json, root);
    return json.take();
}

void writeTreeJson(const Node& root, const std::function<void(std::string_view)>& sink) {
    support::JsonWriter json(/*indent=*/true, sink);
    writeNode(json, root);
    json.flush();
}

}  // namespace compiler
