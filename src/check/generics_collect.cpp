// The first two stages of the generic pass: the interfaces and records of the whole
// program, then the top-level declarations, which takes interfaces and generic
// functions out of the trees.
#include <set>
#include <unordered_set>
#include <utility>

#include "check/generics_tables.h"

namespace compiler::generics {

namespace {

bool isInterfaceTypeName(std::string_view name) {
    return isScalarTypeName(name) || name == "float64";
}

// The methods an interface requires, after checking that its signatures are unique
// and use scalar types only.
std::vector<RequiredMethod> requiredMethods(const Source& source, const Node& interface) {
    std::vector<RequiredMethod> methods;
    std::set<std::string> seen;
    for (const Node& signature : interface.Children) {
        if (!seen.insert(signature.Value.str()).second) {
            fail(source, signature.Line, "método duplicado na interface");
        }
        for (const Node& part : signature.Children) {
            if (part.Kind != NodeKind::Param && part.Kind != NodeKind::Result) continue;
            const bool scalar = part.Children.size() == 1 && part.Children.front().Children.empty() &&
                                isInterfaceTypeName(part.Children.front().Value);
            if (!scalar) fail(source, part.Line, "assinatura de interface requer tipo escalar");
        }
        methods.push_back({signature.Value.str(), signatureKey(signature)});
    }
    return methods;
}

std::unordered_set<std::string> recordMethods(const Node& record) {
    std::unordered_set<std::string> methods;
    for (const Node& member : record.Children) {
        if (member.Kind == NodeKind::Method) {
            methods.insert(methodEntry(member.Value, signatureKey(member)));
        }
    }
    return methods;
}

// Checks a generic function's declaration and turns it into a definition.
Definition defineGeneric(const Source& source, std::size_t position, Node& fn, const Tables& tables) {
    const std::string_view name = declaredName(fn);
    const QualifiedName key{source.Module, name};
    if (fn.Value != name) fail(source, fn.Line, "generics públicos ainda não suportados");
    if (name == "main" || tables.definitions.count(key) > 0 || tables.symbols.count(key) > 0) {
        fail(source, fn.Line, "nome genérico inválido ou duplicado");
    }
    const Node& generic = fn.Children.front();
    if (isScalarTypeName(generic.Value)) fail(source, fn.Line, "parâmetro de tipo reservado");
    std::string constraint;
    if (!generic.Children.empty()) {
        constraint = generic.Children.front().Value.str();
        if (tables.interfaces.count({source.Module, constraint}) == 0) {
            fail(source, fn.Line, "interface desconhecida: " + constraint);
        }
    }
    Definition definition{position, Node(), generic.Value.str(), std::move(constraint)};
    definition.node = std::move(fn);
    return definition;
}

}  // namespace

void collectInterfacesAndRecords(const std::vector<Source>& sources, Tables& tables) {
    for (const Source& source : sources) {
        for (const Node& statement : source.Tree.Children) {
            const QualifiedName key{source.Module, statement.Value};
            if (statement.Kind == NodeKind::Interface) {
                if (tables.interfaces.count(key) > 0 || statement.Children.empty()) {
                    fail(source, statement.Line, "interface vazia ou duplicada");
                }
                tables.interfaces[key] = requiredMethods(source, statement);
            } else if (statement.Kind == NodeKind::Struct || statement.Kind == NodeKind::Class) {
                tables.records[key] = recordMethods(statement);
            }
        }
    }
}

void collectDeclarations(std::vector<Source>& sources, Tables& tables) {
    std::size_t statementCount = 0;
    for (const Source& source : sources) statementCount += source.Tree.Children.size();
    tables.symbols.reserve(statementCount);  // one table, never rehashed
    for (std::size_t position = 0; position < sources.size(); ++position) {
        const Source& source = sources[position];
        NodeList& statements = sources[position].Tree.Children;
        NodeList kept;
        kept.reserve(statements.size());
        for (Node& statement : statements) {
            const QualifiedName key{source.Module, declaredName(statement)};
            if (statement.Kind == NodeKind::Interface) {
                if (tables.symbols.count(key) > 0 || tables.definitions.count(key) > 0) {
                    fail(source, statement.Line, "símbolo duplicado");
                }
                tables.symbols.insert(key);
                continue;
            }
            if (tables.interfaces.count(key) > 0) {
                fail(source, statement.Line, "símbolo conflita com interface");
            }
            if (isGenericFunction(statement)) {
                tables.genericNames.insert(declaredName(statement));
                Definition definition = defineGeneric(source, position, statement, tables);
                tables.definitions.emplace(key, std::move(definition));
                continue;
            }
            if (tables.definitions.count(key) > 0) fail(source, statement.Line, "símbolo duplicado");
            tables.symbols.insert(key);
            kept.push_back(std::move(statement));
        }
        statements = std::move(kept);
    }
}

}  // namespace compiler::generics
