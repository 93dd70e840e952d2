// Declarations of locals (let, const) and assignments to variables, list, array and
// map elements, and record fields.
#include "lower/state.h"

#include "flow/flow.h"

namespace lower {

void cfgLower::letOrConst(const Node& node) {
    const bool isConst = node.Kind == NodeKind::Const;
    // The value is the last child, and a two-child node carries a type annotation first, so `let
    // x: int = 1` has children [type, value] and `let x = 1` has only [value].
    const Node& valueNode = child(node, node.Children.empty() ? 0 : node.Children.size() - 1);
    // A local const is accepted only when its value is a single literal node.
    if (isConst && valueNode.Kind != NodeKind::Literal) fail(node, "const na IR2 aceita somente literal");
    const Node* typeNode = node.Children.size() == 2 ? &node.Children[0] : nullptr;
    const flow::Type declared = typeNode ? typ(*typeNode) : "";
    binding value;
    const std::int64_t size = flow::ArraySize(declared);
    // This path needs an annotated array type with a positive size and a list value. For example,
    // a declared size of 3 needs exactly three literal items, each of the declared element type.
    if (typeNode && size > 0 && valueNode.Kind == NodeKind::List) {
        // An array literal: elements of the declared element type, exactly as many.
        if (static_cast<std::int64_t>(valueNode.Children.size()) != size) {
            fail(node, "quantidade de elementos do array incompatível ou const");
        }
        const flow::Type element = flow::Element(declared);
        std::vector<std::int64_t> elements;
        for (const Node& item : valueNode.Children) {
            if (item.Kind != NodeKind::Literal) fail(item, "array requer literais");
            const binding lowered = expr(item);
            if (lowered.t != element) fail(item, "tipo de elemento incompatível");
            elements.push_back(lowered.id);
        }
        // The list is emitted with the declared array type, not the `[]` element type that
        // listLiteral would build.
        value = emitInto(node, "list", declared, elements);
    } else {
        value = expr(valueNode);
    }
    // Types must be equal as strings. With no annotation, `declared` is empty and this check is
    // skipped.
    if (typeNode && declared != value.t) fail(node, "tipo declarado incompatível");
    // A fresh named slot is taken even though the value already sits in a temporary, so the
    // variable never shares an id with an intermediate result.
    const std::int64_t slot = newSlot(value.t, node.Value);
    emit(instrOf("copy", slot, {value.id}, "", node.Line));
    declare(node, slot, value.t, isConst);
}

// A plain name is overwritten in place by a copy. A compound operator is rebuilt by dropping its
// last character, so `x -= y` becomes a copy into x of `x - y`, lowered through binary with the
// old value on the left.
void cfgLower::assign(const Node& node) {
    const Node& target = child(node, 0);
    const Node& valueNode = child(node, 1);
    const std::string_view op = node.Value;
    if (target.Kind == NodeKind::Name) {
        const binding* variable = lookup(target.Value);
        if (variable == nullptr || variable->constant) fail(node, "variável inexistente ou constante");
        const binding left = *variable;  // the scopes may grow while the value is lowered
        binding value = expr(valueNode);
        if (op != "=") value = binary(node, left, op.substr(0, op.size() - 1), value);
        if (value.t != left.t) fail(node, "atribuição de tipo incompatível");
        emit(instrOf("copy", left.id, {value.id}, "", node.Line));
        return;
    }
    // Element and field targets accept only `=`, and only when the target's first child is a plain
    // variable name, so `a[i][j] = v` and `a.b.c = v` are refused here.
    if (op != "=" || target.Children.empty() || target.Children[0].Kind != NodeKind::Name) {
        fail(node, "atribuição composta ou destino aninhado não suportado");
    }
    const binding* variable = lookup(target.Children[0].Value);
    if (variable == nullptr || variable->constant) fail(node, "destino inexistente ou constante");
    assignElement(node, target, binding(*variable));
}

// Emits setindex or setfield with destination id 0, writing through the variable's id rather than
// into a new temporary.
void cfgLower::assignElement(const Node& node, const Node& target, const binding& variable) {
    if (target.Kind == NodeKind::Index) {
        // The index is lowered before the value, so their instructions appear in that order.
        const binding index = expr(child(target, 1));
        const binding value = expr(child(node, 1));
        // A map store accepts a value of any type and only needs a string key. A list or array
        // store needs an int index and a value of exactly the element type.
        if (variable.t == "map") {
            if (index.t != "string") fail(node, "chave requer string");
        } else {
            const flow::Type element = flow::Element(variable.t);
            if (element.empty() || index.t != "int" || value.t != element) fail(node, "indexação ou valor incompatível");
        }
        emit(instrOf("setindex", 0, {variable.id, index.id, value.id}, "", node.Line));
        return;
    }
    if (target.Kind == NodeKind::Member) {
        const auto record = records.find(variable.t);
        if (record == records.end()) fail(node, "destino requer registro");
        const binding value = expr(child(node, 1));
        bool found = false;
        for (const flow::Field& field : record->second.Fields) {
            // A field matches only when both its name and its type agree, so a known field name
            // with a value of the wrong type fails with the same message as an unknown name.
            if (field.Name == target.Value && field.FieldType == value.t) found = true;
        }
        if (!found) fail(node, "campo inexistente ou tipo incompatível");
        emit(instrOf("setfield", 0, {variable.id, value.id}, target.Value.str(), node.Line));
        return;
    }
    // Any other target kind, such as a call, ends here.
    fail(node, "destino não suportado");
}

}  // namespace lower
