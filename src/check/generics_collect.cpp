// The first two stages of the generic pass: the interfaces and records of the whole
// program, then the top-level declarations, which takes interfaces and generic
// functions out of the trees.
#include <set>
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

std::vector<std::string> recordMethods(const Node& record) {
    std::vector<std::string> methods;
    for (const Node& member : record.Children) {
        if (member.Kind == NodeKind::Method) {
            methods.push_back(methodEntry(member.Value, signatureKey(member)));
        }
    }
    return methods;
}

// Checks a generic function's declaration and turns it into a definition.
// `declared` is the entry of its name, `module` the number of its module.
Definition defineGeneric(const Source& source, std::size_t position, std::uint32_t module, Node& fn,
                         const Declaration& declared, Tables& tables) {
    const std::string_view name = declaredName(fn);
    if (fn.Value != name) fail(source, fn.Line, "generics públicos ainda não suportados");
    if (name == "main" || declared.definition != kNone || declared.symbol) {
        fail(source, fn.Line, "nome genérico inválido ou duplicado");
    }
    const Node& generic = fn.Children.front();
    if (isScalarTypeName(generic.Value)) fail(source, fn.Line, "parâmetro de tipo reservado");
    std::string_view constraint;
    if (!generic.Children.empty()) {
        constraint = generic.Children.front().Value;
        const Declaration* found = tables.names.find(module, constraint);
        if (found == nullptr || found->interface == kNone) {
            fail(source, fn.Line, "interface desconhecida: " + std::string(constraint));
        }
    }
    Definition definition{position, Node(), generic.Value, constraint};
    definition.node = std::move(fn);
    return definition;
}

}  // namespace

void collectInterfacesAndRecords(const std::vector<Source>& sources, Tables& tables) {
    if (tables.moduleOf.size() != sources.size()) numberModules(sources, tables);
    std::size_t statementCount = 0;
    for (const Source& source : sources) statementCount += source.Tree.Children.size();
    // Every top-level name gets its entry here or in the next stage: one table, sized once.
    tables.names.reserve(statementCount + statementCount / 4);
    for (std::size_t position = 0; position < sources.size(); ++position) {
        const Source& source = sources[position];
        const std::uint32_t module = tables.moduleOf[position];
        for (const Node& statement : source.Tree.Children) {
            if (statement.Kind == NodeKind::Interface) {
                Declaration& declared = tables.names.at(module, statement.Value);
                if (declared.interface != kNone || statement.Children.empty()) {
                    fail(source, statement.Line, "interface vazia ou duplicada");
                }
                std::vector<RequiredMethod> methods = requiredMethods(source, statement);
                declared.interface = static_cast<std::uint32_t>(tables.interfaces.size());
                tables.interfaces.push_back(std::move(methods));
            } else if (statement.Kind == NodeKind::Struct || statement.Kind == NodeKind::Class) {
                Declaration& declared = tables.names.at(module, statement.Value);
                // A record declared twice keeps the later methods.
                if (declared.record == kNone) {
                    declared.record = static_cast<std::uint32_t>(tables.records.size());
                    tables.records.emplace_back();
                }
                tables.records[declared.record] = recordMethods(statement);
            }
        }
    }
}

void collectDeclarations(std::vector<Source>& sources, Tables& tables) {
    if (tables.moduleOf.size() != sources.size()) numberModules(sources, tables);
    for (std::size_t position = 0; position < sources.size(); ++position) {
        const Source& source = sources[position];
        const std::uint32_t module = tables.moduleOf[position];
        NodeList& statements = sources[position].Tree.Children;
        NodeList kept;
        kept.reserve(statements.size());
        for (std::size_t i = 0; i < statements.size(); ++i) {
            // The names and first children live all over the arena, and the table of a
            // large program is far out of the cache: ask for the names and children some
            // statements ahead, and for the slots of the nearer ones, whose names are in.
            constexpr std::size_t kAhead = 8;
            if (i + 2 * kAhead < statements.size()) {
                __builtin_prefetch(statements[i + 2 * kAhead].Value.data());
                __builtin_prefetch(statements[i + 2 * kAhead].Children.begin());
            }
            if (i + kAhead < statements.size()) tables.names.prefetch(module, declaredName(statements[i + kAhead]));
            Node& statement = statements[i];
            const std::string_view name = declaredName(statement);
            if (statement.Kind == NodeKind::Interface) {
                Declaration& declared = tables.names.at(module, name);
                if (declared.symbol || declared.definition != kNone) {
                    fail(source, statement.Line, "símbolo duplicado");
                }
                declared.symbol = true;
                continue;
            }
            // An entry made here has no facet yet, which the rules below read as "none".
            Declaration* declared = &tables.names.at(module, name);
            if (declared->interface != kNone) fail(source, statement.Line, "símbolo conflita com interface");
            if (isGenericFunction(statement)) {
                if (name.size() < 64) tables.genericLengths |= std::uint64_t{1} << name.size();
                Definition definition = defineGeneric(source, position, module, statement, *declared, tables);
                declared->definition = static_cast<std::uint32_t>(tables.definitions.size());
                tables.definitions.push_back(std::move(definition));
                continue;
            }
            if (declared->definition != kNone) fail(source, statement.Line, "símbolo duplicado");
            declared->symbol = true;
            kept.push_back(std::move(statement));
        }
        statements = std::move(kept);
    }
}

}  // namespace compiler::generics
