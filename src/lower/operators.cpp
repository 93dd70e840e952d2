// Binary operators on two lowered operands, and the short-circuit logical operators,
// which need blocks of their own.
#include "lower/state.h"

namespace lower {
namespace {

bool isNumber(const flow::Type& t) { return t == "int" || t == "float"; }

// The operation and result type of `op` on two operands of type `t`; empty when the
// operator is not defined for the type.
std::pair<std::string, flow::Type> operation(std::string_view op, const flow::Type& t) {
    if (op == "+" && t == "string") return {"concat", "string"};
    if (op == "+" && isNumber(t)) return {"add", t};
    if (op == "-" && isNumber(t)) return {"sub", t};
    if (op == "*" && isNumber(t)) return {"mul", t};
    if (op == "/" && isNumber(t)) return {"div", t};
    if (op == "%" && t == "int") return {"mod", "int"};
    const bool ordered = isNumber(t) || t == "string";
    if (op == "<" && ordered) return {"lt", "bool"};
    if (op == ">" && ordered) return {"gt", "bool"};
    if (op == "<=" && ordered) return {"le", "bool"};
    if (op == ">=" && ordered) return {"ge", "bool"};
    const bool comparable = ordered || t == "bool" || t.starts_with("enum:");
    if (op == "==" && comparable) return {"eq", "bool"};
    if (op == "!=" && comparable) return {"ne", "bool"};
    return {};
}

}  // namespace

binding cfgLower::binary(const Node& node, const binding& left, std::string_view op, const binding& right) {
    if (left.t != right.t) fail(node, "tipos incompatíveis");
    const auto [name, result] = operation(op, left.t);
    if (name.empty()) fail(node, "operador não suportado para o tipo: " + std::string(op));
    return emitInto(node, name, result, {left.id, right.id});
}

// The result slot is written on both paths: with the left value before the branch,
// with the right value when the right side is evaluated.
binding cfgLower::logical(const Node& node) {
    const binding left = expr(child(node, 0));
    if (left.t != "bool") fail(node, "operador lógico requer bool");
    const binding result = emitInto(node, "copy", "bool", {left.id});
    const std::int64_t rightBlock = newBlock();
    const std::int64_t join = newBlock();
    if (node.Value == "&&") {
        terminate(termOf("branch", {left.id}, {rightBlock, join}, node.Line));
    } else {
        terminate(termOf("branch", {left.id}, {join, rightBlock}, node.Line));
    }
    current = rightBlock;
    const binding right = expr(child(node, 1));
    if (right.t != "bool") fail(node, "operador lógico requer bool");
    emit(instrOf("copy", result.id, {right.id}, "", node.Line));
    terminate(termOf("jump", {}, {join}, node.Line));
    current = join;
    return result;
}

}  // namespace lower
