#include "check/module_symbols.h"

#include "support/error.h"
#include "support/text.h"

namespace compiler {

std::map<std::string, ModuleSymbols> collectModuleSymbols(const std::vector<Source>& sources) {
    std::map<std::string, ModuleSymbols> modules;
    for (const Source& source : sources) {
        ModuleSymbols& module = modules[source.Module];
        for (const Node& node : source.Tree.Children) {
            const bool isRecord = node.Kind == NodeKind::Struct || node.Kind == NodeKind::Class;
            if (isRecord) {
                module.records.insert(node.Value.str());
                for (const Node& member : node.Children) module.members.insert(member.Value.str());
            }
            if (!isRecord && node.Kind != NodeKind::Fn && node.Kind != NodeKind::Const &&
                node.Kind != NodeKind::Enum) {
                continue;
            }
            std::string_view name = node.Value;
            if (support::hasPrefix(name, "pub ")) name.remove_prefix(4);
            if (!module.symbols.emplace(name).second) {
                throw support::Error(source.Path + ":" + std::to_string(node.Line) +
                                     ": E003 símbolo duplicado: " + std::string(name));
            }
        }
    }
    return modules;
}

}  // namespace compiler
