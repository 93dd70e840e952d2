// textDocument/documentSymbol: the outline of a file from its syntax tree: functions,
// records with their fields and methods, enums with their members, interfaces,
// constants and the variables of a script.
#include "lsp/diagnostics.h"
#include "lsp/requests.h"
#include "lsp/tree_text.h"
#include "syntax/parser.h"
#include "syntax/tree_arena.h"

namespace lsp {
namespace {

using compiler::Node;
using compiler::NodeKind;

namespace kind {
// Values of the protocol's SymbolKind.
constexpr int kClass = 5;
constexpr int kMethod = 6;
constexpr int kField = 8;
constexpr int kEnum = 10;
constexpr int kInterface = 11;
constexpr int kFunction = 12;
constexpr int kVariable = 13;
constexpr int kConstant = 14;
constexpr int kEnumMember = 22;
constexpr int kStruct = 23;
}  // namespace kind

// Builds DocumentSymbol objects from tree nodes. Offsets are taken in Body, then mapped through
// the file's textOffset and lines() to editor positions.
class Outline {
public:
    Outline(const ProgramFile& file, const compiler::Source& source) : file_(file), source_(source) {}

    nlohmann::json statements(const Node& parent, bool topLevel) const {
        nlohmann::json symbols = nlohmann::json::array();
        // Nodes of unlisted kinds and nodes without a name slice give null and are left out.
        for (const Node& node : parent.Children) {
            nlohmann::json symbol = describe(node, topLevel);
            if (!symbol.is_null()) symbols.push_back(std::move(symbol));
        }
        return symbols;
    }

private:
    nlohmann::json describe(const Node& node, bool topLevel) const {
        int symbolKind = 0;
        std::string detail;
        bool nested = false;
        switch (node.Kind) {
            case NodeKind::Fn: symbolKind = kind::kFunction; break;
            case NodeKind::Method:
            case NodeKind::Signature: symbolKind = kind::kMethod; break;
            case NodeKind::Struct: symbolKind = kind::kStruct, nested = true; break;
            case NodeKind::Class: symbolKind = kind::kClass, nested = true; break;
            case NodeKind::Interface: symbolKind = kind::kInterface, nested = true; break;
            case NodeKind::Enum: symbolKind = kind::kEnum, nested = true; break;
            case NodeKind::Variant: symbolKind = kind::kEnumMember; break;
            case NodeKind::Field: symbolKind = kind::kField; break;
            case NodeKind::Const: symbolKind = kind::kConstant; break;
            // A let is a symbol only among top-level statements; inside records it is dropped.
            case NodeKind::Let: symbolKind = topLevel ? kind::kVariable : 0; break;
            default: break;
        }
        if (symbolKind == 0) return nullptr;
        const std::optional<std::string_view> slice = nameSlice(source_, node);
        if (!slice) return nullptr;
        // The name's offset in Body is a pointer difference, which holds because nameSlice returns
        // a slice of Body.
        const std::optional<std::size_t> name = static_cast<std::size_t>(slice->data() - source_.Body.data());
        const std::size_t length = slice->size();
        const std::string_view body = source_.Body.view();
        // Functions and methods take their heading from its first '(' on as detail, or the whole
        // heading when it has no '('.
        if (symbolKind == kind::kFunction || symbolKind == kind::kMethod) {
            const std::string heading = signatureText(body, *name);
            const std::size_t open = heading.find('(');
            detail = open == std::string::npos ? heading : heading.substr(open);
        } else if (symbolKind == kind::kField) {
            if (const Node* type = childOfKind(node, NodeKind::Type)) detail = typeText(*type);
        } else if (node.Kind == NodeKind::Class) {
            detail = "class";
        } else if (node.Kind == NodeKind::Struct) {
            detail = "struct";
        }
        const std::size_t start = declarationStart(body, *name);
        // Enum members and fields span just their names. Other symbols run from declarationStart
        // to declarationEnd, and their selection range is always the name.
        const std::size_t end = symbolKind == kind::kEnumMember || symbolKind == kind::kField
                                    ? *name + length
                                    : declarationEnd(body, *name);
        nlohmann::json symbol = {
            {"name", std::string(compiler::declaredName(node))},
            {"kind", symbolKind},
            {"range", rangeJson({at(symbolKind == kind::kEnumMember ? *name : start), at(end)})},
            {"selectionRange", rangeJson({at(*name), at(*name + length)})},
        };
        if (!detail.empty()) symbol["detail"] = detail;
        // Records, classes, interfaces and enums list their members through the same rules, with
        // topLevel false.
        if (nested) symbol["children"] = statements(node, false);
        return symbol;
    }

    Position at(std::size_t bodyOffset) const { return file_.lines().position(file_.textOffset(source_, bodyOffset)); }

    const ProgramFile& file_;
    const compiler::Source& source_;
};

}  // namespace

nlohmann::json documentSymbols(Context& context, const nlohmann::json& params) {
    const std::string path = documentPath(params);
    const Project& project = context.workspace.fresh(path, context.notifications);
    const Program* program = Workspace::programFor(project, path);
    const ProgramFile* file = program != nullptr ? program->file(path) : nullptr;
    // Falls back to the project's last typed analysis of the path, and gives an empty outline when
    // there is none or it holds no parsed source.
    if (file == nullptr || !file->source) {
        // While the file does not parse, the outline of its last analysis that did.
        const auto last = project.lastTyped.find(path);
        if (last == project.lastTyped.end()) return nlohmann::json::array();
        program = last->second.get();
        file = program->file(path);
        if (file == nullptr || !file->source) return nlohmann::json::array();
    }
    // The tree as written: the checks' passes move generic functions out of it and
    // add their specialisations. Its texts are slices of Body, kept by the program.
    const compiler::Source& source = program->sources[*file->source];
    // The scope ties the reparse to a scratch arena, which is dropped on return, after the JSON is
    // built. The reparsed tree's texts are slices of the same Body, so its offsets match the
    // file's mapping.
    compiler::TreeArena scratch;
    const compiler::TreeArenaScope scope(scratch);
    const compiler::Node written = compiler::ParseKept(source.Body);
    return Outline(*file, source).statements(written, true);
}

}  // namespace lsp
