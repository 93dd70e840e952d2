// The last stage of the generic pass: walks every top-level statement, and every
// specialised copy it creates through a work list, turning Option/Result types,
// constructor calls and generic calls into uses of ordinary declarations.
#include <cstdint>
#include <utility>

#include "check/generics_tables.h"
#include "check/passes.h"

namespace compiler::generics {

namespace {

// A top-level statement still to walk, by position: the trees grow while tasks run,
// so references into them would not survive.
struct Task {
    std::size_t source;
    std::size_t statement;
};

Node literal(std::string value, int line) { return Node(NodeKind::Literal, std::move(value), line); }

std::string zeroValue(std::string_view scalar) {
    if (scalar == "int") return "0";
    if (scalar == "float") return "0.0";
    if (scalar == "bool") return "false";
    return "\"\"";
}

Node typeNode(std::string value, int line) { return Node(NodeKind::Type, std::move(value), line); }

Node field(std::string name, std::string type, int line) {
    Node node(NodeKind::Field, std::move(name), line);
    node.Children.push_back(typeNode(std::move(type), line));
    return node;
}

// Option: has, value. Result: ok, value, error.
Node recordDeclaration(std::string_view kind, const std::string& name, const std::string& scalar, int line) {
    Node record(NodeKind::Struct, name, line);
    if (kind == "Option") {
        record.Children.push_back(field("has", "bool", line));
        record.Children.push_back(field("value", scalar, line));
    } else {
        record.Children.push_back(field("ok", "bool", line));
        record.Children.push_back(field("value", scalar, line));
        record.Children.push_back(field("error", "string", line));
    }
    return record;
}

// A copy of `node` with the type parameter replaced by the type argument in type
// nodes and in the type argument of nested indexed calls.
Node substitute(const Node& node, const std::string& param, const std::string& argument) {
    Node copy(node.Kind, node.Kind == NodeKind::Type && node.Value == param ? argument : node.Value, node.Line);
    copy.Children.reserve(node.Children.size());
    for (const Node& child : node.Children) copy.Children.push_back(substitute(child, param, argument));
    if (copy.Kind == NodeKind::Call && !copy.Children.empty()) {
        Node& callee = copy.Children.front();
        if (callee.Kind == NodeKind::Index && callee.Children.size() >= 2 &&
            callee.Children[0].Kind == NodeKind::Name && callee.Children[1].Kind == NodeKind::Name &&
            callee.Children[1].Value == param) {
            callee.Children[1].Value = argument;
        }
    }
    return copy;
}

bool isConstructor(std::string_view name) {
    return name == "Some" || name == "None" || name == "Ok" || name == "Err";
}

bool isOptionOrResult(std::string_view name) { return name == "Option" || name == "Result"; }

class Instantiator {
public:
    Instantiator(std::vector<Source>& sources, Tables& tables, EnumRewrite* enums)
        : sources_(sources), tables_(tables), enums_(enums) {}

    void run() {
        // Most calls are to ordinary functions; a name whose length no generic function
        // has is told apart without hashing it.
        for (std::string_view name : tables_.genericNames) {
            genericLengths_ |= name.size() < 64 ? std::uint64_t{1} << name.size() : 0;
        }
        for (std::size_t s = 0; s < sources_.size(); ++s) {
            for (std::size_t i = 0; i < sources_[s].Tree.Children.size(); ++i) tasks_.push_back({s, i});
        }
        for (std::size_t t = 0; t < tasks_.size(); ++t) runTask(tasks_[t]);
        // Option/Result records are not walked for generics, but the enum pass reads them.
        for (const Task record : records_) enums_->walk(record.source, record.statement);
    }

private:
    // The statement is taken out of its tree while it is walked, so that declarations
    // appended to the same tree cannot move it, and put back afterwards.
    void runTask(Task task) {
        current_ = task.source;
        NodeList& statements = sources_[task.source].Tree.Children;
        Node statement = std::move(statements[task.statement]);
        struct PutBack {
            std::vector<Source>& sources;
            Task task;
            Node& statement;
            ~PutBack() { sources[task.source].Tree.Children[task.statement] = std::move(statement); }
        } putBack{sources_, task, statement};
        if (enums_ != nullptr && enums_->begin(task.source, task.statement)) {
            visitWithEnums(statement, true);
        } else {
            visit(statement);
        }
    }

    const Source& source() const { return sources_[current_]; }
    QualifiedName key(std::string_view name) const { return {source().Module, name}; }

    void visit(Node& node) {
        rewrite(node);
        // The walk is bound by waiting for memory: the children's own arrays are asked
        // for before the first of them is visited, and leaves are not called at all:
        // every node with something to rewrite (a function, an Option/Result type, a
        // call) has children.
        for (const Node& child : node.Children) __builtin_prefetch(child.Children.begin());
        for (std::size_t i = 0; i < node.Children.size(); ++i) {
            Node& child = node.Children[i];
            if (!child.Children.empty()) visit(child);
        }
    }

    // The same walk with the enum rewrite of each node right after its own, so that
    // the enum pass sees what it would see after this pass. Leaves are visited too:
    // a declaration may be one.
    void visitWithEnums(Node& node, bool topLevel) {
        rewrite(node);
        const EnumRewrite::Step step = EnumRewrite::concerns(node.Kind) ? enums_->at(node, topLevel)
                                                                        : EnumRewrite::Step::Descend;
        for (const Node& child : node.Children) __builtin_prefetch(child.Children.begin());
        for (std::size_t i = 0; i < node.Children.size(); ++i) {
            Node& child = node.Children[i];
            if (step == EnumRewrite::Step::Descend && enums_->active()) {
                visitWithEnums(child, false);
            } else if (!child.Children.empty()) {
                visit(child);
            }
        }
        // Rewriting an Enum.Variant drops its children, which this pass has still read.
        if (step == EnumRewrite::Step::Rewrite) enums_->rewrite(node);
    }

    void rewrite(Node& node) {
        switch (node.Kind) {
            case NodeKind::Fn:
                checkPublicSignature(node);
                break;
            case NodeKind::Type:
                if (node.Children.size() == 1 && isOptionOrResult(node.Value)) rewriteOptionType(node);
                break;
            case NodeKind::Call:
                rewriteCall(node);
                break;
            default:
                break;
        }
    }

    void checkPublicSignature(const Node& fn) {
        if (fn.Value.rfind("pub ", 0) != 0 || fn.Children.empty()) return;
        for (std::size_t i = 0; i + 1 < fn.Children.size(); ++i) {
            const Node& part = fn.Children[i];
            if (part.Children.empty()) continue;
            const Node& type = part.Children.front();
            if (type.Kind == NodeKind::Type && isOptionOrResult(type.Value) && !type.Children.empty()) {
                fail(source(), fn.Line, "Option/Result em assinatura pública ainda não suportado");
            }
        }
    }

    void rewriteOptionType(Node& type) {
        const Node& argument = type.Children.front();
        if (!argument.Children.empty()) fail(source(), type.Line, "tipo composto não suportado");
        type.Value = instantiateRecord(type.Value.str(), argument.Value.str(), type.Line);
        type.Children.clear();
    }

    // The name of the Option or Result record at `scalar`, declared in the current
    // source on first use within its module.
    std::string instantiateRecord(const std::string& kind, const std::string& scalar, int line) {
        if (!isScalarTypeName(scalar)) fail(source(), line, "Option/Result requer tipo escalar");
        const std::string name = "__vr_" + kind + "_" + scalar;
        const std::string origin = kind + " " + scalar;
        if (!claim(name, origin, line, "colisão de tipo especializado")) return name;
        NodeList& statements = sources_[current_].Tree.Children;
        statements.push_back(recordDeclaration(kind, name, scalar, line));
        if (enums_ != nullptr) records_.push_back({current_, statements.size() - 1});
        return name;
    }

    // Records `origin` as the maker of the generated declaration `name`. Returns
    // false when that instantiation exists already; fails when the name is taken by a
    // declaration of the program or by a different instantiation spelled the same way
    // (f "a_b" at "c" and f "a" at "b_c" both give __vr_generic_a_b_c).
    bool claim(std::string_view name, const std::string& origin, int line, std::string_view collision) {
        const std::string declKey = qualified(source().Module, name);
        const auto found = tables_.instantiated.find(declKey);
        if (found != tables_.instantiated.end()) {
            if (found->second == origin) return false;
            fail(source(), line, collision);
        }
        if (tables_.symbols.count(key(name)) > 0 || tables_.definitions.count(key(name)) > 0) {
            fail(source(), line, collision);
        }
        tables_.instantiated.emplace(declKey, origin);
        return true;
    }

    bool isGenericName(std::string_view name) const {
        const bool possible = name.size() >= 64 || (genericLengths_ >> name.size() & 1) != 0;
        return possible && tables_.genericNames.count(name) > 0;
    }

    void rewriteCall(Node& call) {
        if (call.Children.empty()) return;
        const Node& callee = call.Children.front();
        if (callee.Kind == NodeKind::Name && isGenericName(callee.Value) &&
            tables_.definitions.count(key(callee.Value)) > 0) {
            fail(source(), call.Line, "use argumento de tipo explícito: " + callee.Value + "[int](...)");
        }
        if (callee.Kind != NodeKind::Index || callee.Children.size() != 2 ||
            callee.Children[0].Kind != NodeKind::Name) {
            return;
        }
        const std::string function = callee.Children[0].Value.str();
        const auto definition =
            isGenericName(function) ? tables_.definitions.find(key(function)) : tables_.definitions.end();
        if (definition != tables_.definitions.end()) {
            rewriteGenericCall(call, function, definition->second);
        } else if (isConstructor(function)) {
            rewriteConstructor(call, function);
        }
    }

    void rewriteConstructor(Node& call, const std::string& constructor) {
        const Node& argument = call.Children.front().Children[1];
        if (argument.Kind != NodeKind::Name || !isScalarTypeName(argument.Value)) {
            fail(source(), call.Line, "constructor requer argumento de tipo escalar explícito");
        }
        const std::string scalar = argument.Value.str();
        const bool option = constructor == "Some" || constructor == "None";
        const std::string record = instantiateRecord(option ? "Option" : "Result", scalar, call.Line);
        const std::size_t wanted = constructor == "None" ? 0 : 1;
        if (call.Children.size() - 1 != wanted) fail(source(), call.Line, "quantidade de argumentos inválida");

        const int line = call.Line;
        NodeList children;
        children.push_back(Node(NodeKind::Name, record, line));
        const bool success = constructor == "Some" || constructor == "Ok";
        children.push_back(literal(success ? "true" : "false", line));
        if (success) {
            children.push_back(std::move(call.Children[1]));
        } else {
            children.push_back(literal(zeroValue(scalar), line));
        }
        if (constructor == "Ok") children.push_back(literal("\"\"", line));
        if (constructor == "Err") children.push_back(std::move(call.Children[1]));
        call.Children = std::move(children);
    }

    void rewriteGenericCall(Node& call, const std::string& function, const Definition& definition) {
        Node& callee = call.Children.front();
        const Node& argument = callee.Children[1];
        const auto record = tables_.records.find(key(argument.Value));
        const bool isRecord = argument.Kind == NodeKind::Name && record != tables_.records.end();
        if (argument.Kind != NodeKind::Name || !(isScalarTypeName(argument.Value) || isRecord)) {
            fail(source(), call.Line, "tipo permitido: escalar ou registro local");
        }
        if (!definition.constraint.empty() && !(isRecord && implements(record->second, definition.constraint))) {
            fail(source(), call.Line, "tipo não satisfaz interface " + definition.constraint);
        }
        const std::string typeArgument = argument.Value.str();
        const std::string name = "__vr_generic_" + function + "_" + typeArgument;
        if (claim(name, "fn " + function + " " + typeArgument, call.Line, "colisão de nome especializado")) {
            Node copy = substitute(definition.node, definition.param, typeArgument);
            copy.Value = name;
            copy.Children.erase(copy.Children.begin());
            NodeList& declaring = sources_[definition.source].Tree.Children;
            declaring.push_back(std::move(copy));
            tasks_.push_back({definition.source, declaring.size() - 1});
        }
        callee = Node(NodeKind::Name, name, callee.Line);
    }

    bool implements(const std::unordered_set<std::string>& methods, const std::string& interface) const {
        const auto required = tables_.interfaces.find(key(interface));
        if (required == tables_.interfaces.end()) return false;
        for (const RequiredMethod& method : required->second) {
            if (methods.count(methodEntry(method.name, method.signature)) == 0) return false;
        }
        return true;
    }

    std::vector<Source>& sources_;
    Tables& tables_;
    EnumRewrite* enums_;
    std::vector<Task> tasks_;
    std::vector<Task> records_;  // records declared while the enum rewrite is carried
    std::uint64_t genericLengths_ = 0;  // bit n: some generic function's name has n bytes (n < 64)
    std::size_t current_ = 0;
};

}  // namespace

void instantiateUses(std::vector<Source>& sources, Tables& tables, EnumRewrite* enums) {
    Instantiator(sources, tables, enums).run();
}

}  // namespace compiler::generics
