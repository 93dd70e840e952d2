// Expressions in three-address form: every result lands in a fresh temporary, and
// reading a variable copies it, so a later assignment cannot change a value already
// computed. Types must match exactly; nothing is converted.
#include "lower/state.h"

#include "flow/flow.h"

namespace lower {

// The type comes from the spelling: a leading quote gives string, true or false gives bool, and
// numbers are tried as int first. A float must also contain '.', 'e' or 'E', so `3` is int while
// `3.0` and `3e2` are float.
binding cfgLower::literal(const Node& node) {
    const std::string_view value = node.Value;
    flow::Type t;
    if (value.starts_with("\"")) {
        t = "string";
    } else if (value == "true" || value == "false") {
        t = "bool";
    } else if (flow::lit("int", value)) {
        t = "int";
    } else if (flow::lit("float", value) && value.find_first_of(".eE") != std::string_view::npos) {
        t = "float";
    } else {
        fail(node, "literal numérico não suportado");
    }
    // The literal text itself, quotes included, becomes the const operand.
    return emitInto(node, "const", t, {}, node.Value.str());
}

binding cfgLower::expr(const Node& node) {
    switch (node.Kind) {
    case NodeKind::Literal:
        return literal(node);
    case NodeKind::Name: {
        // Locals are looked up before module consts, so a local hides a const of the same name.
        if (const binding* variable = lookup(node.Value)) {
            const binding read = *variable;
            return emitInto(node, "copy", read.t, {read.id});
        }
        // A global const of the module becomes its literal at each use.
        const auto constant = consts.find(src.Module + "." + node.Value.str());
        // The const's literal node is lowered again at each use, emitting a new const instruction
        // every time.
        if (constant != consts.end()) return literal(*constant->second);
        fail(node, "nome não declarado: " + node.Value.str());
    }
    case NodeKind::Unary: {
        const binding operand = expr(child(node, 0));
        if (node.Value == "-" && (operand.t == "int" || operand.t == "float")) {
            return emitInto(node, "neg", operand.t, {operand.id});
        }
        if (node.Value == "!" && operand.t == "bool") return emitInto(node, "not", "bool", {operand.id});
        fail(node, "operador unário incompatível");
    }
    case NodeKind::Binary: {
        // && and || go to logical before any operand is lowered here.
        if (node.Value == "&&" || node.Value == "||") return logical(node);
        const binding left = expr(child(node, 0));
        const binding right = expr(child(node, 1));
        return binary(node, left, node.Value, right);
    }
    case NodeKind::Index: {
        const binding collection = expr(child(node, 0));
        const binding index = expr(child(node, 1));
        // Map reads yield type "any", which never equals a concrete type in the exact type checks.
        // List and array reads get the element type.
        if (collection.t == "map" && index.t == "string") {
            return emitInto(node, "mapindex", "any", {collection.id, index.id});
        }
        const flow::Type element = flow::Element(collection.t);
        if (!element.empty() && index.t == "int") return emitInto(node, "index", element, {collection.id, index.id});
        fail(node, "indexação requer lista e int");
    }
    case NodeKind::Member: {
        const binding object = expr(child(node, 0));
        const auto record = records.find(object.t);
        if (record == records.end()) fail(node, "campo requer registro");
        for (const flow::Field& field : record->second.Fields) {
            if (field.Name == node.Value) return emitInto(node, "field", field.FieldType, {object.id}, field.Name);
        }
        fail(node, "campo inexistente");
    }
    case NodeKind::List:
        return listLiteral(node);
    case NodeKind::Map:
        return mapLiteral(node);
    case NodeKind::EnumValue:
        // Enum values always use the current module's enum key. The node's value names the enum
        // and its first child gives the variant.
        return emitInto(node, "enum", "enum:" + src.Module + "." + node.Value.str(), {}, child(node, 0).Value.str());
    case NodeKind::Interpolation:
        return interpolation(node);
    case NodeKind::Call:
        // Calls in expression position pass statement=false, so print and void callees are refused
        // here.
        return call(node, false);
    default:
        fail(node, "expressão ainda não suportada: " + std::string(compiler::kindName(node.Kind)));
    }
}

}  // namespace lower
