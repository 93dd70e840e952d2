// Top-level declarations: module symbols, enums, records, global consts, and the
// functions to lower with their signatures.
#include "lower/declarations.h"

#include <set>
#include <utility>

namespace lower {
namespace {

// Every member name must be unique, but only Field members become record fields, and they keep
// their source order.
flow::Record recordOf(const Source& src, const Node& node, const std::string& name) {
    flow::Record record;
    record.Name = name;
    std::set<std::string, std::less<>> members;
    for (const Node& member : node.Children) {
        // The uniqueness check runs before the kind filter, so a method and a field with the same
        // name also clash.
        if (!members.insert(member.Value.str()).second) failAt(src, member, "membro duplicado");
        if (member.Kind != NodeKind::Field) continue;
        // A field with no type child gets the empty type, which then fails the scalar check.
        const flow::Type t = member.Children.empty() ? "" : cfgType(member.Children[0]);
        if (t != "int" && t != "float" && t != "bool" && t != "string") {
            failAt(src, member, "campo requer tipo escalar nesta IR");
        }
        record.Fields.push_back(flow::Field{member.Value.str(), t});
    }
    return record;
}

// Functions are skipped here because collectJobs and collectSignatures handle them. Any kind
// outside these cases fails.
void declare(const Source& src, const Node& node, flow::Module& module, sharedTables& tables) {
    const std::string name(compiler::declaredName(node));
    switch (node.Kind) {
    case NodeKind::Fn:
        return;
    case NodeKind::Enum: {
        flow::Enum declared;
        // Enum, record and const keys are qualified by module. Enums and records also get an
        // "enum:" or "record:" prefix, the same spelling that expressions use for these types.
        declared.Name = "enum:" + src.Module + "." + name;
        for (const Node& variant : node.Children) declared.Members.push_back(variant.Value.str());
        module.Enums.push_back(std::move(declared));
        return;
    }
    case NodeKind::Struct:
    case NodeKind::Class: {
        flow::Record record = recordOf(src, node, "record:" + src.Module + "." + name);
        // The record goes into the shared table for type lookups during lowering and is also
        // appended to the output module.
        tables.records[record.Name] = record;
        module.Records.push_back(std::move(record));
        return;
    }
    case NodeKind::Const:
        // A global const must be one literal child with no type annotation. The table keeps a
        // pointer into the syntax tree, so the tree must outlive every lookup.
        if (node.Children.size() != 1 || node.Children[0].Kind != NodeKind::Literal) {
            failAt(src, node, "const global requer literal sem anotação");
        }
        tables.consts[src.Module + "." + name] = &node.Children[0];
        return;
    default:
        failAt(src, node, "declaração de topo não suportada");
    }
}

}  // namespace

// Files are walked in order, so a name repeated anywhere in the same module fails at its second
// occurrence.
void declareTopLevel(const std::vector<Source>& sources, flow::Module& module, sharedTables& tables,
                     std::map<std::string, support::NameSet>& symbols) {
    for (const Source& src : sources) {
        support::NameSet& names = symbols[src.Module];
        for (const Node& node : src.Tree.Children) {
            // Every top-level node counts, whatever its kind, across the module's files.
            if (!names.insert(compiler::declaredName(node)).second) failAt(src, node, "símbolo duplicado");
            declare(src, node, module, tables);
        }
    }
}

// Jobs follow file order and declaration order. Free functions are keyed module.name; methods are
// keyed by record type plus method name, with the record type as receiver.
std::vector<job> collectJobs(const std::vector<Source>& sources) {
    std::vector<job> jobs;
    for (const Source& src : sources) {
        for (const Node& node : src.Tree.Children) {
            if (node.Kind == NodeKind::Fn) {
                jobs.push_back(job{&src, &node, src.Module + "." + std::string(compiler::declaredName(node)), ""});
            } else if (node.Kind == NodeKind::Class) {
                const std::string receiver = "record:" + src.Module + "." + std::string(compiler::declaredName(node));
                for (const Node& member : node.Children) {
                    if (member.Kind != NodeKind::Method) continue;
                    jobs.push_back(job{&src, &member, receiver + "." + member.Value.str(), receiver});
                }
            }
        }
    }
    return jobs;
}

// Every child except the last (the body) is read. Result children set the return type and the
// others become parameters in order.
void collectSignatures(const std::vector<job>& jobs, sharedTables& tables) {
    for (const job& work : jobs) {
        signature sig;
        sig.name = work.key;
        // Only free functions whose node value starts with "pub " are public; methods are never
        // marked public.
        sig.isPublic = work.n->Kind == NodeKind::Fn && work.n->Value.view().starts_with("pub ");
        // A method's receiver becomes its first parameter, which callOf relies on when it skips
        // one.
        if (!work.receiver.empty()) sig.params.push_back(work.receiver);
        const std::size_t count = work.n->Children.size();
        for (std::size_t i = 0; i + 1 < count; ++i) {
            const Node& part = work.n->Children[i];
            const flow::Type t = part.Children.empty() ? "" : typeIn(*work.s, tables.records, part.Children[0]);
            if (t.empty()) failAt(*work.s, part, "tipo ainda não suportado");
            if (part.Kind == NodeKind::Result) {
                sig.ret = t;
            } else {
                sig.params.push_back(t);
            }
        }
        // A later job with the same key overwrites the earlier signature.
        tables.signatures[work.key] = std::move(sig);
    }
}

}  // namespace lower
