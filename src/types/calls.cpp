// Calls: of functions and methods, of record constructors, of the built-ins and of the
// standard packages.
#include "types/checker.h"

namespace compiler::types {
namespace {

// The constructor a call of a generated Option/Result record was written as: the
// generic pass turns Some[int](x) into __vr_Option_int(true, x).
struct Constructor {
    std::string name;     // "Some[int]"; empty for an ordinary record
    // An index into the call's children, where 0 is the callee and 1 the generated flag.
    std::size_t first = 0;  // the first argument the user wrote
    std::size_t count = 0;  // how many
};

// Both prefixes are 12 characters long, so substr(12) leaves the type argument. For
// "__vr_Result_int" with flag "false", the name is Err[int], and the one user argument is child 3,
// because child 2 holds the Ok slot. For an ordinary record, or a call with fewer than two
// children, the name stays empty.
Constructor generatedConstructor(const Node& call, std::string_view record) {
    Constructor c;
    const bool option = record.starts_with("__vr_Option_");
    if ((!option && !record.starts_with("__vr_Result_")) || call.Children.size() < 2) return c;
    const std::string_view flag = call.Children[1].Value.view();
    const std::string argument = "[" + std::string(record.substr(12)) + "]";
    if (option) {
        c.name = (flag == "true" ? "Some" : "None") + argument;
        c.first = 2;
        c.count = flag == "true" ? 1 : 0;
    } else {
        c.name = (flag == "true" ? "Ok" : "Err") + argument;
        c.first = flag == "true" ? 2 : 3;
        c.count = 1;
    }
    return c;
}

}  // namespace

// The callee's type picks the path: a built-in, a record constructor, or an ordinary call whose
// arguments start at child 1. An unknown or invalid callee still has each argument evaluated, so
// errors inside them are reported, and the result type is unknown.
Value Checker::call(const Node& node) {
    const Node& callee = node.Children[0];
    Value result;
    result.notConstant = true;
    result.call = true;
    const Value target = callee.Kind == NodeKind::Name ? name(callee, true) : expr(callee);
    const Type* t = target.type;
    switch (t->kind) {
        case Kind::Builtin: return builtinCall(node, t->name);
        case Kind::TypeName: {
            // A TypeName is a constructor only when this module's index holds a record of that
            // name; otherwise it falls through to the unknown result.
            if (const auto* record = index_->find(t->name, NodeKind::Struct)) return constructorCall(node, record->type);
            break;
        }
        case Kind::Func:
            arguments(node, "", t, 1);
            result.type = t->result != nullptr ? t->result : table_.voidType();
            return result;
        case Kind::Unknown: break;
        default:
            // A value of another type is an error here; a non-value such as a package is left for
            // valueOf to report.
            if (isValue(t)) {
                fail(callee, "chamada de valor que não é função: " + show(t));
            } else {
                valueOf(callee);
            }
            break;
    }
    for (std::size_t i = 1; i < node.Children.size(); ++i) valueOf(node.Children[i]);
    result.type = table_.unknown();
    return result;
}

void Checker::argumentCount(const Node& at, std::string_view callee, std::size_t expected, std::size_t got) {
    fail(at, "quantidade de argumentos incompatível em " + std::string(callee) + ": esperado " +
                 std::to_string(expected) + ", recebido " + std::to_string(got));
}

// How a message names the function a call calls: its name, a module's function as
// module.name, a generic instance as maior[int].
std::string Checker::calleeName(const Node& call) {
    // Any other callee, such as a call or an index, is named generically. A member of a member
    // shows only its last name.
    const Node& callee = call.Children[0];
    if (callee.Kind != NodeKind::Name && callee.Kind != NodeKind::Member) return "função";
    std::string shown = displayName(callee.Value.view());
    if (callee.Kind == NodeKind::Member && callee.Children[0].Kind == NodeKind::Name) {
        shown = callee.Children[0].Value.str() + "." + shown;
    }
    return shown;
}

// `named` is how messages name the callee, or empty to name it as written.
void Checker::arguments(const Node& node, std::string_view named, const Type* func, std::size_t first) {
    const auto callee = [&] { return named.empty() ? calleeName(node) : std::string(named); };
    const std::size_t got = node.Children.size() - first;
    const std::size_t fixed = func->variadic ? func->params.size() - 1 : func->params.size();
    if (func->variadic ? got < fixed : got != fixed) {
        if (func->variadic) {
            fail(node, "quantidade de argumentos incompatível em " + callee() + ": esperado ao menos " +
                           std::to_string(fixed) + ", recebido " + std::to_string(got));
        } else {
            argumentCount(node, callee(), fixed, got);
        }
    }
    for (std::size_t i = 0; i < got; ++i) {
        const Node& argument = node.Children[first + i];
        const Value value = valueOf(argument);
        const Type* param = i < fixed ? func->params[i] : func->variadic ? func->params.back() : nullptr;
        // assignable is tried first so the context text is built only for a refused argument.
        if (param == nullptr || assignable(value, param)) continue;
        requireAssignable(argument, value, param, "argumento " + std::to_string(i + 1) + " de " + callee());
    }
}

bool Checker::isPrintCall(const Node& node) {
    if (node.Kind != NodeKind::Call || node.Children[0].Kind != NodeKind::Name) return false;
    const std::string_view callee = node.Children[0].Value.view();
    // "print" is the built-in only when neither a local nor a top-level name of the module shadows
    // it.
    return callee == "print" && lookup(callee) == nullptr && index_->symbols.find(callee) == index_->symbols.end();
}

// assert and parallel are checked against the signatures built in indexProgram. Every other
// built-in name reaching the end is treated as len.
Value Checker::builtinCall(const Node& node, std::string_view builtin) {
    Value result;
    result.notConstant = true;
    result.call = true;
    result.type = table_.voidType();
    const std::size_t got = node.Children.size() - 1;
    if (builtin == "print") {
        // fmt.Println takes each value as any. Its own two results may be handed on whole
        // to another fmt.Println, as its only argument.
        if (node.Children.size() == 2 && isPrintCall(node.Children[1])) {
            expr(node.Children[1]);
            return result;
        }
        for (std::size_t i = 1; i < node.Children.size(); ++i) {
            requireAssignable(node.Children[i], valueOf(node.Children[i]), table_.basic(Kind::Any), "");
        }
        return result;
    }
    if (builtin == "assert") {
        arguments(node, "assert", assertType_, 1);
        return result;
    }
    if (builtin == "parallel") {
        arguments(node, "parallel", parallelType_, 1);
        return result;
    }
    // len: a number, and a constant for a constant text. Go does not take it as a statement.
    result.call = false;
    result.notConstant = false;
    result.type = table_.basic(Kind::Int);
    if (got != 1) {
        argumentCount(node, "len", 1, got);
        // The arguments are still evaluated, so errors inside them are reported.
        for (std::size_t i = 1; i < node.Children.size(); ++i) valueOf(node.Children[i]);
        return result;
    }
    const Value argument = valueOf(node.Children[1]);
    const Type* t = argument.type;
    const bool fits = t->kind == Kind::Unknown || isStringType(t) || t->kind == Kind::List ||
                      t->kind == Kind::Array || t->kind == Kind::Map;
    if (!fits) fail(node.Children[1], "argumento inválido para len: " + show(t));
    if (isStringType(t) && argument.constant) {
        result.constant = true;
    } else if (t->kind != Kind::Array) {
        result.notConstant = true;
    }
    return result;
}

// Fields are taken in declaration order from the record's Field children. A call with no arguments
// passes the count check. Generated Option/Result calls skip it, and only the slots the user wrote
// are type-checked. Arguments beyond the fields are evaluated but not matched.
Value Checker::constructorCall(const Node& node, const Type* record) {
    Value result;
    result.notConstant = true;
    result.type = record;
    const std::size_t source = record->declSource;
    std::vector<const Node*> fields;
    for (const Node& child : record->decl->Children) {
        if (child.Kind == NodeKind::Field) fields.push_back(&child);
    }
    const Constructor generated = generatedConstructor(node, record->name);
    const std::string shown = generated.name.empty() ? displayName(record->name) : generated.name;
    const std::size_t got = node.Children.size() - 1;
    if (generated.name.empty() && got != 0 && got != fields.size()) {
        argumentCount(node, shown, fields.size(), got);
    }
    for (std::size_t i = 0; i < got; ++i) {
        const Node& argument = node.Children[i + 1];
        const Value value = valueOf(argument);
        if (i >= fields.size()) continue;
        // i + 1 is the argument's child index, compared with the generated slot range.
        if (!generated.name.empty() && (i + 1 < generated.first || i + 1 >= generated.first + generated.count)) {
            continue;  // written by the generic pass, not by the user
        }
        // Numbers the argument as the user wrote it. For Err[int], child 3 (i = 2) gives 2 + 2 - 3
        // = 1.
        const std::size_t shownIndex = generated.name.empty() ? i + 1 : i + 2 - generated.first;
        const Type* field = typeOf(fields[i]->Children[0], source);
        if (assignable(value, field)) continue;
        requireAssignable(argument, value, field, "argumento " + std::to_string(shownIndex) + " de " + shown);
    }
    return result;
}

}  // namespace compiler::types
