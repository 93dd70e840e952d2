// The last stage of the generic pass: walks every top-level statement, and every
// specialised copy it creates through a work list, turning Option/Result types,
// constructor calls and generic calls into uses of ordinary declarations.
#include <algorithm>
#include <cstdint>
#include <string>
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

// Literal texts live as long as the program: the nodes borrow them.
Node literal(std::string_view value, int line) { return Node(NodeKind::Literal, Text::borrow(value), line); }

std::string_view zeroValue(std::string_view scalar) {
    if (scalar == "int") return "0";
    if (scalar == "float") return "0.0";
    if (scalar == "bool") return "false";
    return "\"\"";
}

Node field(std::string_view name, Text type, int line) {
    Node node(NodeKind::Field, Text::borrow(name), line);
    node.Children.push_back(Node(NodeKind::Type, type, line));
    return node;
}

// Option: has, value. Result: ok, value, error.
Node recordDeclaration(std::string_view kind, Text name, Text scalar, int line) {
    Node record(NodeKind::Struct, name, line);
    if (kind == "Option") {
        record.Children.push_back(field("has", Text::borrow("bool"), line));
        record.Children.push_back(field("value", scalar, line));
    } else {
        record.Children.push_back(field("ok", Text::borrow("bool"), line));
        record.Children.push_back(field("value", scalar, line));
        record.Children.push_back(field("error", Text::borrow("string"), line));
    }
    return record;
}

// A copy of `node` with the type parameter replaced by the type argument in type
// nodes and in the type argument of nested indexed calls.
// The argument is a tree text: the copies share it.
Node substitute(const Node& node, std::string_view param, Text argument) {
    Node copy(node.Kind, node.Kind == NodeKind::Type && node.Value == param ? argument : node.Value, node.Line);
    copy.Children.fill(node.Children.size(),
                       [&](std::size_t i) { return substitute(node.Children[i], param, argument); });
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
    std::uint32_t module() const { return tables_.moduleOf[current_]; }
    Declaration* find(std::string_view name) { return tables_.names.find(module(), name); }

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
        type.Value = instantiateRecord(type.Value, argument.Value, type.Line);
        type.Children.clear();
    }

    // The name of the Option or Result record at `scalar`, declared in the current
    // source on first use within its module.
    Text instantiateRecord(std::string_view kind, Text scalar, int line) {
        if (!isScalarTypeName(scalar)) fail(source(), line, "Option/Result requer tipo escalar");
        name_.assign("__vr_").append(kind).append("_").append(scalar);
        origin_.assign(kind).append(" ").append(scalar);
        const Claim claimed = claim(line, "colisão de tipo especializado");
        if (!claimed.fresh) return claimed.name;
        NodeList& statements = sources_[current_].Tree.Children;
        statements.push_back(recordDeclaration(kind, claimed.name, scalar, line));
        if (enums_ != nullptr) records_.push_back({current_, statements.size() - 1});
        return claimed.name;
    }

    struct Claim {
        Text name;
        bool fresh;
    };

    // Records origin_ as the maker of the generated declaration name_ in the current
    // module. Not fresh when that instantiation exists already; fails when the name
    // is taken by a declaration of the program or by a different instantiation
    // spelled the same way (f "a_b" at "c" and f "a" at "b_c" both give
    // __vr_generic_a_b_c).
    Claim claim(int line, std::string_view collision) {
        // One probe finds the name or makes its entry: the table may be far out of the
        // cache. A new entry views name_ only until it gets its own copy below.
        Declaration& declared = tables_.names.at(module(), name_, Declarations::hashName(name_));
        if (declared.instantiation != kNone) {
            const Tables::Instantiation& made = tables_.instantiations[declared.instantiation];
            if (made.origin == origin_) return {made.name, false};
            fail(source(), line, collision);
        }
        if (declared.symbol || declared.definition != kNone) fail(source(), line, collision);
        const Text name(name_);  // the table keeps a view of it
        declared.name = name;
        declared.instantiation = static_cast<std::uint32_t>(tables_.instantiations.size());
        tables_.instantiations.push_back({name, origin_});
        return {name, true};
    }

    // The definition a call of `name` in the current module refers to, if generic.
    const Definition* genericDefinition(std::string_view name) {
        const bool possible = name.size() >= 64 || (tables_.genericLengths >> name.size() & 1) != 0;
        if (!possible) return nullptr;
        const Declaration* found = find(name);
        return found != nullptr && found->definition != kNone ? &tables_.definitions[found->definition] : nullptr;
    }

    void rewriteCall(Node& call) {
        if (call.Children.empty()) return;
        const Node& callee = call.Children.front();
        if (callee.Kind == NodeKind::Name && genericDefinition(callee.Value) != nullptr) {
            fail(source(), call.Line, "use argumento de tipo explícito: " + callee.Value + "[int](...)");
        }
        if (callee.Kind != NodeKind::Index || callee.Children.size() != 2 ||
            callee.Children[0].Kind != NodeKind::Name) {
            return;
        }
        const std::string_view function = callee.Children[0].Value;
        if (const Definition* definition = genericDefinition(function)) {
            rewriteGenericCall(call, function, *definition);
        } else if (isConstructor(function)) {
            rewriteConstructor(call, function);
        }
    }

    void rewriteConstructor(Node& call, std::string_view constructor) {
        const Node& argument = call.Children.front().Children[1];
        if (argument.Kind != NodeKind::Name || !isScalarTypeName(argument.Value)) {
            fail(source(), call.Line, "constructor requer argumento de tipo escalar explícito");
        }
        const Text scalar = argument.Value;
        const bool option = constructor == "Some" || constructor == "None";
        const Text record = instantiateRecord(option ? "Option" : "Result", scalar, call.Line);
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

    void rewriteGenericCall(Node& call, std::string_view function, const Definition& definition) {
        Node& callee = call.Children.front();
        const Node& argument = callee.Children[1];
        // A scalar argument of a function without a constraint needs nothing from the
        // table, which a large program has far out of the cache.
        const bool needsDeclaration = !definition.constraint.empty() || !isScalarTypeName(argument.Value);
        const Declaration* found = needsDeclaration ? find(argument.Value) : nullptr;
        const bool isRecord = argument.Kind == NodeKind::Name && found != nullptr && found->record != kNone;
        if (argument.Kind != NodeKind::Name || !(isScalarTypeName(argument.Value) || isRecord)) {
            fail(source(), call.Line, "tipo permitido: escalar ou registro local");
        }
        if (!definition.constraint.empty() &&
            !(isRecord && implements(tables_.records[found->record], definition.constraint))) {
            fail(source(), call.Line, "tipo não satisfaz interface " + std::string(definition.constraint));
        }
        const Text typeArgument = argument.Value;
        name_.assign("__vr_generic_").append(function).append("_").append(typeArgument);
        origin_.assign("fn ").append(function).append(" ").append(typeArgument);
        const Claim claimed = claim(call.Line, "colisão de nome especializado");
        if (claimed.fresh) {
            Node copy = substitute(definition.node, definition.param, typeArgument);
            copy.Value = claimed.name;
            copy.Children.erase(copy.Children.begin());
            NodeList& declaring = sources_[definition.source].Tree.Children;
            declaring.push_back(std::move(copy));
            tasks_.push_back({definition.source, declaring.size() - 1});
        }
        callee = Node(NodeKind::Name, claimed.name, callee.Line);
    }

    bool implements(const std::vector<std::string>& methods, std::string_view interface) {
        const Declaration* required = find(interface);
        if (required == nullptr || required->interface == kNone) return false;
        for (const RequiredMethod& method : tables_.interfaces[required->interface]) {
            const std::string entry = methodEntry(method.name, method.signature);
            if (std::find(methods.begin(), methods.end(), entry) == methods.end()) return false;
        }
        return true;
    }

    std::vector<Source>& sources_;
    Tables& tables_;
    EnumRewrite* enums_;
    std::vector<Task> tasks_;
    std::vector<Task> records_;  // records declared while the enum rewrite is carried
    std::string name_;    // the generated name being claimed
    std::string origin_;  // and what it is made from
    std::size_t current_ = 0;
};

}  // namespace

void instantiateUses(std::vector<Source>& sources, Tables& tables, EnumRewrite* enums) {
    Instantiator(sources, tables, enums).run();
}

}  // namespace compiler::generics
