// Statements: declarations, assignments, conditions, loops and returns.
#include "types/checker.h"

namespace compiler::types {

// Dispatches one statement. An if chain recurses through its third child, which is an else block
// or another If.
void Checker::statement(const Node& node) {
    switch (node.Kind) {
        case NodeKind::Let: let(node); break;
        case NodeKind::Const: constant(node, false); break;
        case NodeKind::Assign: assign(node); break;
        case NodeKind::If:
            // The condition is checked outside the body's scope, so names declared in the body are
            // not visible to it.
            condition(node.Children[0], "if");
            block(node.Children[1], true);
            if (node.Children.size() > 2) statement(node.Children[2]);
            break;
        case NodeKind::While:
            condition(node.Children[0], "while");
            block(node.Children[1], true);
            break;
        case NodeKind::For: forLoop(node); break;
        case NodeKind::Block: block(node, true); break;
        case NodeKind::Return: returnStatement(node); break;
        case NodeKind::Expr: expressionStatement(node.Children[0]); break;
        case NodeKind::Struct:
        case NodeKind::Class: {
            // A script's records are declared inside its main function.
            checkRecordLayout(node);
            break;
        }
        // A nested Fn or Enum, break and continue need no checks here.
        case NodeKind::Fn:
        case NodeKind::Enum:
        case NodeKind::Break:
        case NodeKind::Continue: break;
        // Any other node kind is checked as an expression statement, so it must be a call or it is
        // reported unused.
        default: expressionStatement(node); break;
    }
}

// Every call shown passes true. With false, the block's names would land in the enclosing scope.
void Checker::block(const Node& node, bool newScope) {
    if (newScope) openScope();
    for (const Node& child : node.Children) statement(child);
    if (newScope) closeScope();
}

void Checker::let(const Node& node) {
    const Node& valueNode = node.Children.back();
    Local local;
    // decl is set only inside a function body.
    local.decl = inFunction_ ? &node : nullptr;
    // Two children carry a declared type and a value. One child means the type is inferred from
    // the value.
    if (node.Children.size() == 2) {
        checkTypeNode(node.Children[0]);
        const Type* declared = typeOf(node.Children[0], source_);
        local.type = declared;
        // An array filled from a list literal takes the elements one by one, which the
        // translation has checked already.
        if (!literalOfType(valueNode, declared)) requireAssignable(valueNode, valueOf(valueNode), declared, "");
    } else {
        const Value value = valueOf(valueNode);
        // An untyped value takes its default type and is then checked to fit it, so a constant out
        // of that type's range is reported here.
        local.type = defaultType(table_, value.type);
        if (isUntyped(value.type)) requireAssignable(valueNode, value, local.type, "");
    }
    declare(node.Value.view(), local, node);
}

// A list or map literal given to a declared list, array or map type is written as a
// literal of that type, so each element goes to the declared element type. Returns
// whether `value` was such a literal.
bool Checker::literalOfType(const Node& value, const Type* declared) {
    // A List literal fits list and array types, and a Map literal fits only map types. Any other
    // pairing returns false, and the caller checks the value as a whole.
    const bool list = value.Kind == NodeKind::List && (declared->kind == Kind::List || declared->kind == Kind::Array);
    const bool map = value.Kind == NodeKind::Map && declared->kind == Kind::Map;
    if (list) {
        for (const Node& element : value.Children) requireAssignable(element, valueOf(element), declared->elem, "");
    } else if (map) {
        mapLiteral(value, declared->key, declared->elem);
    }
    return list || map;
}

void Checker::constant(const Node& node, bool topLevel) {
    const Node& valueNode = node.Children.back();
    Value value = valueOf(valueNode);
    if (value.notConstant) {
        fail(valueNode, "valor de const deve ser constante: " + show(defaultType(table_, value.type)));
    }
    if (node.Children.size() == 2) {
        const Type* declared = typeOf(node.Children[0], source_);
        const Kind k = declared->kind;
        // Only these kinds may hold constants. Unknown passes, so an unresolved type gives no
        // extra error here.
        const bool constantType = k == Kind::Unknown || k == Kind::Int || k == Kind::Float || k == Kind::Bool ||
                                  k == Kind::String || k == Kind::Enum;
        if (!constantType) {
            fail(node.Children[0], "tipo inválido para const: " + show(declared));
        } else {
            requireAssignable(valueNode, value, declared, "");
        }
        // The declared type replaces the value's type even when it was rejected, so uses of the
        // constant see the declared type.
        value.type = declared;
    }
    // Top-level constants are only checked here and are not declared into a local scope.
    if (topLevel) return;
    Local local;
    local.decl = &node;
    local.constant = true;
    local.type = value.type;
    local.value = value;
    // A constant's value is never addressable, so assign rejects writing to it.
    local.value.addressable = false;
    declare(node.Value.view(), local, node);
}

void Checker::assign(const Node& node) {
    const Node& target = node.Children[0];
    const std::string_view op = node.Value.view();
    // A plain assignment to a name does not count as a use of the variable.
    const Value left = target.Kind == NodeKind::Name && op == "=" ? name(target, false) : expr(target);
    const Value right = valueOf(node.Children[1]);
    // An unknown target ends the check without a further error, after the right side has been
    // evaluated.
    if (left.type->kind == Kind::Unknown) return;
    // A map index is accepted as a target although it is not addressable, as Go allows m[k] = v.
    if (!left.addressable && !left.mapIndex) {
        fail(target, "não é possível atribuir a esta expressão");
        return;
    }
    if (op == "=") {
        requireAssignable(node.Children[1], right, left.type, "");
        return;
    }
    // A compound operator is checked through its first character, so "+=" is checked as "+". The
    // combined result must still fit the target's type.
    const Value combined = binaryValues(target, op.substr(0, 1), left, right);
    if (combined.type->kind != Kind::Unknown) requireAssignable(node.Children[1], combined, left.type, "");
}

void Checker::condition(const Node& node, std::string_view what) {
    const Value value = valueOf(node);
    // Unknown types are not reported. Only a value type that is not boolean is rejected.
    if (value.type->kind != Kind::Unknown && isValue(value.type) && !isBoolean(value.type)) {
        fail(node, "condição do " + std::string(what) + " deve ser bool, recebido " + show(value.type));
    }
}

void Checker::forLoop(const Node& node) {
    const Value iterated = valueOf(node.Children[0]);
    const Type* t = iterated.type;
    // A pointer to an array is ranged as the array. Pointers to other kinds are not looked
    // through.
    if (t->kind == Kind::Pointer && t->elem->kind == Kind::Array) t = t->elem;
    const Type* element = table_.unknown();
    switch (t->kind) {
        case Kind::List:
        case Kind::Array:
        // For a map, the loop variable gets the element type, not the key type.
        case Kind::Map: element = t->elem; break;
        case Kind::String:
        // Ranging over a string yields runes, not bytes.
        case Kind::UntypedString: element = table_.basic(Kind::Rune); break;
        case Kind::Unknown: break;
        default:
            if (isValue(t)) fail(node.Children[0], "não é possível percorrer com for: " + show(t));
            break;
    }
    // The loop variable lives in its own scope around the body's scope, so the body can shadow it
    // and it is gone after the loop.
    openScope();
    Local local;
    local.type = element;
    local.decl = &node;
    declare(node.Value.view(), local, node);
    block(node.Children[1], true);
    closeScope();
}

void Checker::returnStatement(const Node& node) {
    if (node.Children.empty()) {
        // result_ is null when the function has no return type.
        if (result_ != nullptr) fail(node, "return sem valor em função que retorna " + show(result_));
        return;
    }
    // The value is evaluated before the no-result check, so errors inside it are still reported.
    const Value value = valueOf(node.Children[0]);
    if (result_ == nullptr) {
        fail(node.Children[0], "return com valor em função sem tipo de retorno");
        return;
    }
    requireAssignable(node.Children[0], value, result_, "");
}

void Checker::expressionStatement(const Node& node) {
    const Value value = expr(node);
    // A call may discard its result, and an unknown value gives no error.
    if (value.call || value.type->kind == Kind::Unknown) return;
    fail(node, "valor calculado e não usado: " + show(value.type));
}

// Go's terminating statements, as the translation writes them: a return, a block
// that ends in one, or an if with an else whose branches both end in one. A while
// always has a condition and a for ranges, so neither terminates.
bool Checker::terminates(const Node& node) {
    switch (node.Kind) {
        case NodeKind::Return: return true;
        // Only the last statement counts, so an empty block does not terminate.
        case NodeKind::Block: return !node.Children.empty() && terminates(node.Children.back());
        case NodeKind::If:
            // An if without an else never terminates, because its condition may be false.
            return node.Children.size() == 3 && terminates(node.Children[1]) && terminates(node.Children[2]);
        default: return false;
    }
}

}  // namespace compiler::types
