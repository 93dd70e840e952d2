// Expressions: names, literals, operators, indexing and member access.
#include <cmath>

#include "gogen/emitter.h"
#include "syntax/placeholders.h"
#include "types/checker.h"

namespace compiler::types {
namespace {

// A number as the lexer takes it: ASCII digits with at most one dot. Integers are exact
// up to 2^64, far past any range the checks compare with.
long double decimalValue(std::string_view text) {
    // Digits are read one by one, so "3.25" gives whole 3, fraction 25 and scale 100, which makes
    // 3.25. Any character other than a digit or the one dot is not handled.
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) {
        long double value = 0;
        for (char c : text) value = value * 10 + (c - '0');
        return value;
    }
    long double whole = 0;
    for (char c : text.substr(0, dot)) whole = whole * 10 + (c - '0');
    long double fraction = 0;
    long double scale = 1;
    for (char c : text.substr(dot + 1)) {
        fraction = fraction * 10 + (c - '0');
        scale *= 10;
    }
    return whole + fraction / scale;
}

// Every other field keeps its default, so the value is neither constant nor known.
Value unknownValue(const Type* unknown) {
    Value v;
    v.type = unknown;
    return v;
}

}  // namespace

// The expression is noted before the check, so tools see its type even when it is rejected. A
// rejected value comes back as unknown, and callers then stay silent instead of reporting a second
// error.
Value Checker::valueOf(const Node& node) {
    Value value = expr(node);
    if (facts_ != nullptr) noteExpression(node, value.type);
    const Type* t = value.type;
    if (isValue(t)) return value;
    switch (t->kind) {
        case Kind::Void: fail(node, "função sem retorno usada como valor"); break;
        case Kind::TypeName: fail(node, "tipo usado como valor: " + displayName(t->name)); break;
        case Kind::Package: fail(node, "módulo usado como valor: " + t->name); break;
        case Kind::Builtin: fail(node, t->name + " deve ser chamada"); break;
        default: break;
    }
    return unknownValue(table_.unknown());
}

// A map literal met on its own is typed map[string]any. Node kinds not listed here give unknown
// without an error.
Value Checker::expr(const Node& node) {
    switch (node.Kind) {
        case NodeKind::Name: return name(node, true);
        case NodeKind::Literal: return literal(node);
        case NodeKind::Interpolation: return interpolation(node);
        case NodeKind::List: return listLiteral(node);
        case NodeKind::Map: return mapLiteral(node, table_.basic(Kind::String), table_.basic(Kind::Any));
        case NodeKind::Unary: return unary(node);
        case NodeKind::Binary: return binary(node);
        case NodeKind::Index: return index(node);
        case NodeKind::Member: return member(node);
        case NodeKind::Call: return call(node);
        case NodeKind::EnumValue: return enumValue(node);
        default: return unknownValue(table_.unknown());
    }
}

// Looks the name up in order: locals, module symbols, imports, builtins. A local shadows a module
// symbol of the same name. An unresolved name gives unknown without an error. read marks the local
// as used.
Value Checker::name(const Node& node, bool read) {
    const std::string_view n = node.Value.view();
    Value v;
    v.notConstant = true;
    if (Local* local = lookup(n)) {
        if (read) local->used = true;
        if (facts_ != nullptr) {
            // A local counts as a parameter when it has an origin and that origin is not a let,
            // const or for node. A local with no origin is noted as an ordinary local.
            const bool parameter = local->origin != nullptr && local->origin->Kind != NodeKind::Let &&
                                   local->origin->Kind != NodeKind::Const && local->origin->Kind != NodeKind::For;
            note(node, n, parameter ? SymbolKind::Parameter : SymbolKind::Local, local->origin, local->originSource);
        }
        // A constant local returns its stored value, so its known number takes part in folding and
        // range checks.
        if (local->constant) return local->value;
        v.type = local->type;
        v.addressable = true;
        return v;
    }
    if (const auto found = index_->symbols.find(n); found != index_->symbols.end()) {
        const ModuleIndex::Symbol& symbol = found->second;
        if (facts_ != nullptr) {
            const SymbolKind kind = symbol.kind == NodeKind::Fn      ? SymbolKind::Function
                                    : symbol.kind == NodeKind::Const ? SymbolKind::Constant
                                    : symbol.kind == NodeKind::Enum  ? SymbolKind::Enum
                                                                     : SymbolKind::Record;
            note(node, n, kind, symbol.declaration.node, symbol.declaration.source);
        }
        switch (symbol.kind) {
            case NodeKind::Fn:
                // The signature is worked out on first use and kept on the symbol.
                if (symbol.signature == nullptr) {
                    symbol.signature = signature(*symbol.declaration.node, symbol.declaration.source);
                }
                v.type = symbol.signature;
                return v;
            case NodeKind::Const: return constantValue(module_, symbol.declaration);
            default:
                // Every other symbol kind, such as enums and structs, names a type and is not a
                // value; valueOf rejects it. One TypeName type is made per symbol and reused.
                if (symbol.typeName == nullptr) symbol.typeName = table_.named(Kind::TypeName, std::string(n));
                v.type = symbol.typeName;
                return v;
        }
    }
    if (const auto i = imports_.find(n); i != imports_.end()) {
        note(node, n, SymbolKind::Module, nullptr, 0);
        v.type = i->second.type;
        return v;
    }
    // builtins_ is indexed in the same order as this array.
    const std::string_view builtins[] = {"print", "len", "assert", "parallel"};
    for (int b = 0; b < 4; ++b) {
        if (n == builtins[b]) {
            note(node, n, SymbolKind::Builtin, nullptr, 0);
            v.type = builtins_[b];
            return v;
        }
    }
    return unknownValue(table_.unknown());
}

// Whether the name means anything where it stands (a placeholder of an interpolated
// string is looked up by Go, not by the name checks).
bool Checker::declared(std::string_view n) {
    // Uses the same lookups as name, but marks nothing used and notes nothing.
    return lookup(n) != nullptr || index_->symbols.find(n) != index_->symbols.end() ||
           imports_.find(n) != imports_.end() || n == "print" || n == "len" ||
           n == "assert" || n == "parallel";
}

// The placeholder `name` found at `at` in the interpolation's content, as a slice of
// the token itself: the same place when the token has no escapes, else the next
// "{name}" written out in it.
std::string_view Checker::placeholderInToken(std::string_view token, std::string_view name, std::size_t at,
                                             bool plain, std::size_t& searchFrom) {
    // at indexes the content, which starts after the opening quote, so one is added for the quote
    // and one for the brace. For the token "hi {x}" with its quotes, at is 3 and the slice starts
    // at 5, giving "x".
    if (plain) return token.substr(1 + at + 1, name.size());
    const std::string pattern = "{" + std::string(name) + "}";
    // searchFrom moves past each match, so a placeholder written twice maps to its successive
    // occurrences. If none is found an empty view is returned, and the caller then uses the
    // placeholder text itself.
    const std::size_t found = token.find(pattern, searchFrom);
    if (found == std::string_view::npos) return {};
    searchFrom = found + pattern.size();
    return token.substr(found + 1, name.size());
}

// Any literal that is neither quoted nor true or false is taken as a number, and a dot makes it a
// float. Only numbers get a known value.
Value Checker::literal(const Node& node) {
    const std::string_view text = node.Value.view();
    Value v;
    v.constant = true;
    if (text.starts_with('"')) {
        v.type = table_.basic(Kind::UntypedString);
    } else if (text == "true" || text == "false") {
        v.type = table_.basic(Kind::UntypedBool);
    } else {
        v.type = table_.basic(text.find('.') != std::string_view::npos ? Kind::UntypedFloat : Kind::UntypedInt);
        v.known = true;
        v.number = decimalValue(text);
    }
    return v;
}

Value Checker::interpolation(const Node& node) {
    const std::string_view token = node.Value.view();
    // Without escapes the content is the token's own text, so each placeholder has its
    // column; otherwise it is the unquoted text, as the translation reads it, and an
    // error stands at the line.
    const bool plain = token.find('\\') == std::string_view::npos && token.size() >= 2;
    std::string_view content;
    if (plain) {
        content = token.substr(1, token.size() - 2);
    } else {
        goForm_.clear();
        appendGoStringToken(goForm_, token);
        // If unquoting fails the content stays empty and no placeholders are checked.
        if (unquoteGoString(goForm_.view(), unquoted_)) content = unquoted_.view();
    }
    bool placeholders = false;
    std::size_t searchFrom = 0;
    for (std::size_t at = content.find('{'); at != std::string_view::npos; at = content.find('{', at + 1)) {
        // The length includes both braces and is 0 when the brace does not open a placeholder:
        // "{x}" has length 3, and the name is the single character after the brace.
        const std::size_t length = placeholderAt(content, at);
        if (length == 0) continue;
        placeholders = true;
        const std::string_view placeholder = content.substr(at + 1, length - 2);
        const Node nameNode(NodeKind::Name, Text::borrow(placeholder), node.Line);
        if (!declared(placeholder)) {
            fail(nameNode, "identificador não declarado: " + std::string(placeholder));
        } else if (facts_ == nullptr) {
            valueOf(nameNode);
        } else {
            // Tools need the name where it stands in the token itself.
            const std::string_view written = placeholderInToken(token, placeholder, at, plain, searchFrom);
            const Node writtenNode(NodeKind::Name, Text::borrow(written.empty() ? placeholder : written), node.Line);
            // Set only for the duration of the lookup, so whatever is noted during it can be tied
            // to this interpolation.
            placeholderOf_ = &node;
            valueOf(writtenNode);
            placeholderOf_ = nullptr;
        }
        // Together with the loop's own step this resumes the search just past the closing brace.
        at += length - 1;
    }
    Value v;
    if (placeholders) {
        v.type = table_.basic(Kind::String);
        v.notConstant = true;
        v.call = true;  // fmt.Sprintf
    } else {
        v.type = table_.basic(Kind::UntypedString);
        v.constant = true;
    }
    return v;
}

Value Checker::listLiteral(const Node& node) {
    // The translation accepts only literals of one type, so the first one gives it.
    Value v;
    v.notConstant = true;
    // An empty list literal has no element type and yields unknown. Only the first element is
    // read, always through literal(), and its untyped type is defaulted: [1, 2] becomes a list of
    // the default type of untyped int.
    if (node.Children.empty()) return unknownValue(table_.unknown());
    const Value first = literal(node.Children[0]);
    v.type = table_.list(defaultType(table_, first.type));
    return v;
}

Value Checker::mapLiteral(const Node& node, const Type* keyType, const Type* valueType) {
    std::vector<std::string_view> keys;
    for (const Node& pair : node.Children) {
        const Node& keyNode = pair.Children[0];
        const Value key = valueOf(keyNode);
        requireAssignable(keyNode, key, keyType, "");
        requireAssignable(pair.Children[1], valueOf(pair.Children[1]), valueType, "");
        // Duplicates are found only among quoted literal keys, by comparing their token text. Each
        // repeat of a key is reported, and computed keys are not compared.
        if (keyNode.Kind == NodeKind::Literal && keyNode.Value.view().starts_with('"')) {
            for (std::string_view seen : keys) {
                if (seen == keyNode.Value.view()) fail(keyNode, "chave duplicada no mapa: " + keyNode.Value.str());
            }
            keys.push_back(keyNode.Value.view());
        }
    }
    Value v;
    v.notConstant = true;
    v.type = table_.map(keyType, valueType);
    return v;
}

// An unknown operand passes through without an error. "!" needs a boolean and every other operator
// a number. A known number is negated in place, so -5 stays a constant with the value -5.
Value Checker::unary(const Node& node) {
    Value operand = valueOf(node.Children[0]);
    const Type* t = operand.type;
    if (t->kind == Kind::Unknown) return operand;
    const std::string_view op = node.Value.view();
    const bool fits = op == "!" ? isBoolean(t) : isNumeric(t);
    if (!fits) {
        fail(node, "operação inválida: " + std::string(op) + show(t));
        return unknownValue(table_.unknown());
    }
    operand.addressable = false;
    operand.mapIndex = false;
    operand.call = false;
    if (op == "-" && operand.known) operand.number = -operand.number;
    return operand;
}

Value Checker::binary(const Node& node) {
    const Value left = valueOf(node.Children[0]);
    const Value right = valueOf(node.Children[1]);
    return binaryValues(node, node.Value.view(), left, right);
}

// If either side is unknown the result is unknown with no error, so an earlier failure is not
// reported twice.
Value Checker::binaryValues(const Node& at, std::string_view op, const Value& left, const Value& right) {
    Value v;
    v.type = table_.unknown();
    const Type* a = left.type;
    const Type* b = right.type;
    if (a->kind == Kind::Unknown || b->kind == Kind::Unknown) return v;
    // The result is constant only if both sides are, and it is marked not constant if either side
    // is.
    v.constant = left.constant && right.constant;
    v.notConstant = left.notConstant || right.notConstant;
    const auto invalid = [&] {
        fail(at, "operação inválida: " + show(a) + " " + std::string(op) + " " + show(b));
        return unknownValue(table_.unknown());
    };

    if (op == "&&" || op == "||") {
        // Both sides must be boolean, and two typed sides must be the same type. The typed side,
        // if any, gives the result type; with two untyped sides it is the right one.
        if (!isBoolean(a) || !isBoolean(b) || (!isUntyped(a) && !isUntyped(b) && a != b)) return invalid();
        v.type = isUntyped(a) ? b : a;
        return v;
    }
    const bool equality = op == "==" || op == "!=";
    const bool ordering = op == "<" || op == ">" || op == "<=" || op == ">=";
    if (equality || ordering) {
        // One side only needs to be assignable to the other's type, so 1 == x with x an int
        // passes.
        if (!assignable(left, b) && !assignable(right, a)) return invalid();
        // Both sides must allow the operator: an int compared with an any is ordered on
        // one side only.
        if (ordering && (!isOrdered(a) || !isOrdered(b))) return invalid();
        const auto comparable = [this](const Type* t) {
            return isComparable(t) && (t->kind != Kind::Record || recordComparable(t));
        };
        if (equality && (!comparable(a) || !comparable(b))) return invalid();
        // Two untyped operands must both be strings or both not, so "a" == 1 fails.
        if (isUntyped(a) && isUntyped(b) && isStringType(a) != isStringType(b)) return invalid();
        v.type = table_.basic(Kind::UntypedBool);
        return v;
    }

    // Arithmetic: both operands take one type, which the operator must accept.
    const Type* t = nullptr;
    // For two untyped numbers a float on either side makes the result untyped float: 1 + 2.5 is
    // untyped float. Other untyped pairs must be the same kind.
    if (isUntyped(a) && isUntyped(b)) {
        if (isNumeric(a) && isNumeric(b)) {
            t = a->kind == Kind::UntypedFloat || b->kind == Kind::UntypedFloat ? table_.basic(Kind::UntypedFloat)
                                                                               : table_.basic(Kind::UntypedInt);
        } else if (a == b) {
            t = a;
        } else {
            return invalid();
        }
    } else if (isUntyped(b)) {
        // The untyped side must fit the typed side's type, which the result then takes: x + 1 with
        // x an int is int.
        if (!representable(right, a)) return invalid();
        t = a;
    } else if (isUntyped(a)) {
        if (!representable(left, b)) return invalid();
        t = b;
    } else {
        if (a != b) return invalid();
        t = a;
    }
    // "+" takes numbers or strings, "%" only integers, and every other operator only numbers. Two
    // untyped bools pass the same-kind rule above but fail here.
    const bool defined = op == "+" ? isNumeric(t) || isStringType(t) : op == "%" ? isInteger(t) : isNumeric(t);
    if (!defined) return invalid();
    // Division by a constant zero is an error when the left side is constant too or the type is an
    // integer; a float variable divided by a constant zero is let through.
    if ((op == "/" || op == "%") && right.constant && right.known && right.number == 0 &&
        (left.constant || isInteger(t))) {
        fail(at, "divisão por zero");
        return unknownValue(table_.unknown());
    }
    v.type = t;
    // Integer division truncates and "%" uses fmod: 7 / 2 folds to 3 and 7 % 3 to 1.
    if (left.known && right.known && v.constant) {
        v.known = true;
        const long double x = left.number;
        const long double y = right.number;
        if (op == "+") v.number = x + y;
        else if (op == "-") v.number = x - y;
        else if (op == "*") v.number = x * y;
        else if (op == "/") v.number = isInteger(t) ? std::trunc(x / y) : x / y;
        else if (op == "%") v.number = std::fmod(x, y);
        // The range is checked only for typed integers, so an untyped constant may grow past any
        // range here.
        if (isInteger(t) && !inRange(v.number, isUntyped(t) ? table_.basic(Kind::Int) : t) && !isUntyped(t)) {
            fail(at, "constante fora do intervalo de " + show(t));
            return unknownValue(table_.unknown());
        }
    }
    return v;
}

Value Checker::index(const Node& node) {
    const Value object = valueOf(node.Children[0]);
    const Value position = valueOf(node.Children[1]);
    const Type* t = object.type;
    Value v;
    v.notConstant = true;
    v.type = table_.unknown();
    if (t->kind == Kind::Unknown) return v;
    // Indexing a map gives its element type and the mapIndex flag, and the value is never
    // addressable.
    if (t->kind == Kind::Map) {
        requireAssignable(node.Children[1], position, t->key, "");
        v.type = t->elem;
        v.mapIndex = true;
        return v;
    }
    const bool indexable = t->kind == Kind::List || t->kind == Kind::Array || isStringType(t);
    if (!indexable) {
        fail(node.Children[0], "não é possível indexar: " + show(t));
        return v;
    }
    const Type* p = position.type;
    if (p->kind != Kind::Unknown) {
        // An untyped index must fit int, and a typed index must be of an integer type.
        const bool integer = isUntyped(p) ? representable(position, table_.basic(Kind::Int)) : isInteger(p);
        if (!integer) {
            fail(node.Children[1], "índice deve ser int, recebido " + show(p));
        } else if (position.constant && position.known && position.number < 0) {
            fail(node.Children[1], "índice negativo");
        } else if (t->kind == Kind::Array && position.constant && position.known && position.number >= t->size) {
            fail(node.Children[1], "índice fora dos limites do array de tamanho " + std::to_string(t->size));
        }
    }
    // A list element is always addressable, while an array element is addressable only when the
    // array itself is. Indexing a string yields a byte that is not addressable.
    if (t->kind == Kind::List) {
        v.type = t->elem;
        v.addressable = true;
    } else if (t->kind == Kind::Array) {
        v.type = t->elem;
        v.addressable = object.addressable;
    } else {
        v.type = table_.basic(Kind::Byte);
    }
    return v;
}

Value Checker::enumValue(const Node& node) {
    Value v;
    v.constant = true;
    v.known = true;
    const auto* e = index_->find(node.Value.view(), NodeKind::Enum);
    v.type = e == nullptr ? table_.unknown() : e->type;
    if (facts_ != nullptr && e != nullptr && e->declaration.node != nullptr && !node.Children.empty()) {
        // The first child holds the member's ordinal as decimal text, which also indexes the
        // member among the enum declaration's children: ordinal 2 is its third child.
        const std::size_t number = static_cast<std::size_t>(decimalValue(node.Children[0].Value.view()));
        const Node& en = *e->declaration.node;
        note(node, node.Value.view(), SymbolKind::Enum, &en, e->declaration.source);
        if (number < en.Children.size()) {
            note(node, en.Children[number].Value.view(), SymbolKind::EnumMember, &en.Children[number],
                 e->declaration.source);
        }
    }
    if (!node.Children.empty()) v.number = decimalValue(node.Children[0].Value.view());
    return v;
}

}  // namespace compiler::types
