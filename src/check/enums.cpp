// Enums: numbered per module, checked, and every Enum.Variant reference rewritten
// into an "enumvalue" node that carries the variant's number.
#include <algorithm>
#include <bitset>
#include <map>
#include <string>
#include <unordered_set>

#include "check/passes.h"
#include "support/error.h"
#include "support/text.h"

namespace compiler {
namespace {

[[noreturn]] void enumError(const Source& source, const Node& node, std::string_view message) {
    throw support::Error(source.Path + ":" + std::to_string(node.Line) + ": E003 enum: " +
                         std::string(message));
}

bool isReservedTypeName(std::string_view name) {
    for (std::string_view reserved : {"int", "float", "float64", "bool", "string", "any", "Option", "Result"}) {
        if (name == reserved) return true;
    }
    return false;
}

void collect(const Source& source, EnumTable& table) {
    for (const Node& node : source.Tree.Children) {
        if (node.Kind != NodeKind::Enum) continue;
        if (table.count(node.Value.str()) != 0 || node.Children.empty()) {
            enumError(source, node, "enum vazio ou duplicado");
        }
        if (isReservedTypeName(node.Value)) enumError(source, node, "nome reservado");
        std::map<std::string, int> variants;
        int number = 0;
        for (const Node& variant : node.Children) {
            if (!variants.emplace(variant.Value.str(), number++).second) {
                enumError(source, variant, "variante duplicada");
            }
        }
        table[node.Value.str()] = std::move(variants);
    }
}

bool declaresName(NodeKind kind) {
    switch (kind) {
        case NodeKind::Fn: case NodeKind::For: case NodeKind::Let: case NodeKind::Const:
        case NodeKind::Param: case NodeKind::Struct: case NodeKind::Class:
            return true;
        default:
            return false;
    }
}

class enumRewriter {
public:
    enumRewriter(const Source& source, const EnumTable& table) : source_(source), table_(table) {
        for (const auto& entry : table) {
            names_.insert(entry.first);
            if (!entry.first.empty()) shapes_[shapeOf(entry.first)] = true;
        }
    }

    void visit(Node& node, bool topLevel) {
        switch (node.Kind) {
            case NodeKind::Enum:
                if (!topLevel) enumError(source_, node, "enum deve estar no nível do módulo");
                return;
            case NodeKind::Call:
                if (isEnumName(node.Children.front())) {
                    enumError(source_, node, "use Enum.Variante, não conversão direta");
                }
                break;
            case NodeKind::Member:
                if (node.Children.size() == 1 && isEnumName(node.Children.front())) {
                    rewrite(node);
                    return;
                }
                break;
            default:
                if (declaresName(node.Kind)) {
                    std::string_view name = node.Value;
                    if (support::hasPrefix(name, "pub ")) name.remove_prefix(4);
                    if (isEnum(name)) {
                        enumError(source_, node, "nome de enum não pode ser sombreado");
                    }
                }
                break;
        }
        for (Node& child : node.Children) visit(child, false);
    }

private:
    bool isEnumName(const Node& node) const { return node.Kind == NodeKind::Name && isEnum(node.Value); }

    // Most names checked are not enums; their first byte and length usually say so
    // without hashing.
    bool isEnum(std::string_view name) const {
        if (name.empty() || !shapes_[shapeOf(name)]) return false;
        return names_.count(name) != 0;
    }
    static std::size_t shapeOf(std::string_view name) {
        return static_cast<unsigned char>(name[0]) * 16 + std::min<std::size_t>(name.size(), 15);
    }

    // Enum.Variant becomes enumvalue(Enum) with the variant's number as a literal.
    void rewrite(Node& member) {
        const std::string enumName = member.Children.front().Value.str();
        const auto& variants = table_.at(enumName);
        const auto variant = variants.find(member.Value.str());
        if (variant == variants.end()) enumError(source_, member, "variante inexistente");
        member.Kind = NodeKind::EnumValue;
        member.Value = enumName;
        member.Children.clear();
        member.Children.emplace_back(NodeKind::Literal, std::to_string(variant->second), member.Line);
    }

    const Source& source_;
    const EnumTable& table_;
    // The enum names again, hashed: every node of the module is checked against them.
    std::unordered_set<std::string_view> names_;
    std::bitset<256 * 16> shapes_;  // first byte and length (15 for longer) of each enum name
};

}  // namespace

void prepareEnums(std::vector<Source>& sources) {
    std::map<std::string, EnumTable> tables;
    std::map<std::string, std::size_t> sourcesLeft;  // per module, to move its table to the last one
    for (const Source& source : sources) {
        collect(source, tables[source.Module]);
        ++sourcesLeft[source.Module];
    }
    for (Source& source : sources) {
        EnumTable& table = tables[source.Module];
        source.Enums = --sourcesLeft[source.Module] == 0 ? std::move(table) : table;
        if (source.Enums.empty()) continue;
        enumRewriter rewriter(source, source.Enums);
        for (Node& node : source.Tree.Children) rewriter.visit(node, true);
    }
}

}  // namespace compiler
