#include "check/module_symbols.h"

#include <string_view>
#include <utility>

#include "support/error.h"

namespace compiler {
namespace {

bool isRecord(NodeKind kind) { return kind == NodeKind::Struct || kind == NodeKind::Class; }

bool isSymbol(NodeKind kind) {
    return isRecord(kind) || kind == NodeKind::Fn || kind == NodeKind::Const || kind == NodeKind::Enum;
}

}  // namespace

std::map<std::string, ModuleSymbols> collectModuleSymbols(const std::vector<Source>& sources) {
    std::map<std::string, ModuleSymbols> modules;
    // The sets are sized for all of a module's declarations first: grown one name at a
    // time they would hash every name again at each step.
    std::vector<ModuleSymbols*> moduleOf;
    moduleOf.reserve(sources.size());
    for (const Source& source : sources) moduleOf.push_back(&modules[source.Module]);
    std::map<ModuleSymbols*, std::pair<std::size_t, std::size_t>> counts;  // symbols, records
    for (std::size_t i = 0; i < sources.size(); ++i) {
        auto& [symbols, records] = counts[moduleOf[i]];
        for (const Node& node : sources[i].Tree.Children) {
            symbols += isSymbol(node.Kind) ? 1 : 0;
            records += isRecord(node.Kind) ? 1 : 0;
        }
    }
    for (const auto& [module, count] : counts) {
        module->symbols.reserve(count.first);
        module->records.reserve(count.second);
    }

    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source& source = sources[i];
        ModuleSymbols& module = *moduleOf[i];
        const NodeList& program = source.Tree.Children;
        for (std::size_t at = 0; at < program.size(); ++at) {
            // The names lie away from the top-level array, which is read in order, and in
            // a large module the sets outgrow the cache: ask for the slots of the names
            // (and the member arrays) of the declaration a few places ahead.
            constexpr std::size_t kAhead = 8;
            if (at + kAhead < program.size()) {
                const Node& ahead = program[at + kAhead];
                if (isSymbol(ahead.Kind)) module.symbols.prefetch(declaredName(ahead));
                if (isRecord(ahead.Kind)) {
                    module.records.prefetch(ahead.Value);
                    __builtin_prefetch(ahead.Children.begin());
                }
            }
            const Node& node = program[at];
            if (!isSymbol(node.Kind)) continue;
            if (isRecord(node.Kind)) {
                module.records.insert(node.Value);
                for (const Node& member : node.Children) module.members.insert(member.Value);
            }
            const std::string_view name = declaredName(node);
            if (!module.symbols.emplace(name).second) {
                throw support::Error(source.Path + ":" + std::to_string(node.Line) +
                                     ": E003 símbolo duplicado: " + std::string(name));
            }
        }
    }
    return modules;
}

}  // namespace compiler
