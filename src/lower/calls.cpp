// Calls: the built-ins len and print, record constructors, functions of the own
// module, public functions of imported project modules, and methods on a variable
// of a class type. Arity and argument types are checked against the signatures.
#include "lower/state.h"

#include "flow/flow.h"

namespace lower {

// `statement` says whether the result may be discarded, which is what allows print and void
// callees.
binding cfgLower::call(const Node& node, bool statement) {
    const Node& callee = child(node, 0);
    const std::size_t argumentCount = node.Children.size() - 1;
    if (callee.Kind == NodeKind::Name) {
        const std::string name = callee.Value.str();
        // A callee name that is also a local or parameter is refused, so a local named `len` makes
        // `len(x)` fail.
        if (lookup(name) != nullptr) fail(node, "valor não chamável");
        if (name == "len") {
            if (argumentCount != 1) fail(node, "len requer um argumento");
            const binding value = expr(node.Children[1]);
            // len accepts anything with an element type (lists and arrays), strings and maps, and
            // its result is always int.
            if (flow::Element(value.t).empty() && value.t != "string" && value.t != "map") {
                fail(node, "len requer lista ou string");
            }
            return emitInto(node, "len", "int", {value.id});
        }
        if (name == "print") {
            // print yields no value, so it is allowed only in statement position. Its arguments
            // may be of any type and are lowered left to right.
            if (!statement) fail(node, "print não retorna valor");
            std::vector<std::int64_t> args;
            for (std::size_t i = 1; i < node.Children.size(); ++i) args.push_back(expr(node.Children[i]).id);
            emit(instrOf("print", 0, args, "", node.Line));
            return binding{0, "void", false};
        }
        // A name matching a record of this module is a constructor. Arguments are positional, one
        // per field in declaration order, each of exactly that field's type.
        const auto record = records.find("record:" + src.Module + "." + name);
        if (record != records.end()) {
            const flow::Record& fields = record->second;
            if (argumentCount != fields.Fields.size()) fail(node, "quantidade de campos inválida");
            std::vector<std::int64_t> args;
            for (std::size_t i = 0; i < argumentCount; ++i) {
                const binding value = expr(node.Children[i + 1]);
                if (value.t != fields.Fields[i].FieldType) fail(node.Children[i + 1], "tipo de campo incompatível");
                args.push_back(value.id);
            }
            return emitInto(node, "record", fields.Name, args);
        }
        // Any other bare name is a function of the own module, keyed as module plus "." plus name.
        return callOf(node, src.Module + "." + name, nullptr, false, statement);
    }
    // Only `x.f(...)` with a bare name before the dot is handled. A local of a record type makes a
    // method call; otherwise the name must be an import alias.
    if (callee.Kind == NodeKind::Member && callee.Children.size() == 1 && callee.Children[0].Kind == NodeKind::Name) {
        const std::string object = callee.Children[0].Value.str();
        if (const binding* variable = lookup(object)) {
            if (!records.contains(variable->t)) fail(node, "receptor inválido");
            const binding receiver = *variable;
            // The method key is the record type plus the method name, the same key collectJobs
            // builds for class methods.
            return callOf(node, variable->t + "." + callee.Value.str(), &receiver, false, statement);
        }
        const auto alias = aliases.find(object);
        if (alias == aliases.end()) fail(node, "módulo não suportado");
        // Imported calls set crossModule, so callOf also requires the target to be public.
        return callOf(node, alias->second + "." + callee.Value.str(), nullptr, true, statement);
    }
    fail(node, "chamada não suportada");
}

// Looks up the signature by key, checks the argument count and types, and emits either a call with
// no result or one writing a new temporary.
binding cfgLower::callOf(const Node& node, const std::string& key, const binding* receiver, bool crossModule,
                         bool statement) {
    const auto found = signatures.find(key);
    if (found == signatures.end() || (crossModule && !found->second.isPublic)) {
        fail(node, "função inexistente ou privada: " + key);
    }
    const signature& sig = found->second;
    const std::size_t written = node.Children.size() - 1;
    // A method's signature lists the receiver as its first parameter, but the source does not
    // write it. For example, `c.add(1)` against params [record, int] gives written 1 and skipped
    // 1, for a total of 2.
    const std::size_t skipped = receiver ? 1 : 0;
    if (written + skipped != sig.params.size()) fail(node, "quantidade de argumentos inválida");
    std::vector<std::int64_t> args;
    // The receiver id goes first, so the argument order matches the parameter order.
    if (receiver) args.push_back(receiver->id);
    for (std::size_t i = 0; i < written; ++i) {
        const Node& argument = node.Children[i + 1];
        const binding value = expr(argument);
        if (value.t != sig.params[i + skipped]) fail(argument, "tipo de argumento incompatível");
        args.push_back(value.id);
    }
    if (sig.ret == "void") {
        // A void function used inside an expression is refused.
        if (!statement) fail(node, "função sem retorno");
        emit(instrOf("call", 0, args, key, node.Line));
        return binding{0, "void", false};
    }
    return emitInto(node, "call", sig.ret, args, key);
}

}  // namespace lower
