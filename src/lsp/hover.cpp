// textDocument/hover: what a name is (a function's heading, a variable's type, a
// record, a field and its record...), or the type of the expression under the cursor.
#include "lsp/diagnostics.h"
#include "lsp/language_words.h"
#include "lsp/lookup.h"
#include "lsp/members.h"
#include "lsp/scope.h"
#include "lsp/tree_text.h"
#include "support/text.h"

namespace lsp {
namespace {

using compiler::Node;
using compiler::NodeKind;
using compiler::SymbolKind;

// Wraps text in a fenced block tagged velora, so the client's markdown renders it as code.
std::string code(const std::string& text) { return "```velora\n" + text + "\n```"; }

// The type of a name: its use's when the pass noted one, else its declaration's.
std::string typeOf(const Program& program, const Symbol& symbol, const Occurrence& occurrence) {
    // A placeholder of an f-string is noted at the whole string, whose type is string.
    if (occurrence.use != nullptr && occurrence.use->Kind != NodeKind::Interpolation) {
        // The fact noted at the use wins, as it gives the type at that spot; a use with no noted
        // fact falls through to the declaration.
        const auto fact = program.facts.expressions.find(occurrence.use);
        if (fact != program.facts.expressions.end()) return fact->second.type;
    }
    if (symbol.declaration != nullptr) {
        // A type recorded for the declaration comes before the annotation, whose written text is
        // the next choice.
        const auto declared = program.facts.declaredTypes.find(symbol.declaration);
        if (declared != program.facts.declaredTypes.end()) return declared->second;
        if (const Node* type = childOfKind(*symbol.declaration, NodeKind::Type)) return typeText(*type);
        // A constant without a written type has its value's.
        if (symbol.declaration->Kind == NodeKind::Const && !symbol.declaration->Children.empty()) {
            // The constant's last child is taken as its value, and that expression's noted type is
            // used when no type is written.
            const auto value = program.facts.expressions.find(&symbol.declaration->Children.back());
            if (value != program.facts.expressions.end()) return value->second.type;
        }
    }
    // An empty type makes withType show the bare name.
    return {};
}

std::string withType(const std::string& name, const std::string& type) {
    return type.empty() ? name : name + ": " + type;
}

std::string describe(const Program& program, const Symbol& symbol, const Occurrence& occurrence) {
    const Node* declaration = symbol.declaration;
    // declarationSource indexes program.sources; source and name are empty when there is no
    // declaration, and cases below that need them break to the generic text at the end.
    const compiler::Source* source = declaration != nullptr ? &program.sources[symbol.declarationSource] : nullptr;
    const std::optional<std::size_t> name =
        declaration != nullptr ? nameOffset(*source, *declaration) : std::optional<std::size_t>();
    switch (symbol.kind) {
        case SymbolKind::Function:
        case SymbolKind::Method: {
            if (!name) break;
            // The heading is cut from the source body starting at the name's offset, so it shows
            // the function as written there.
            std::string text = code(signatureText(source->Body.view(), *name));
            if (!symbol.container.empty()) text += "\n\nmétodo de `" + symbol.container + "`";
            return text;
        }
        case SymbolKind::Record:
            if (declaration == nullptr) break;
            // The keyword follows the declaration's node kind: a Class node gives "class", any
            // other "struct".
            return code(std::string(declaration->Kind == NodeKind::Class ? "class " : "struct ") + symbol.name);
        case SymbolKind::Field:
            return code(withType(symbol.name, typeOf(program, symbol, occurrence))) + "\n\ncampo de `" +
                   symbol.container + "`";
        case SymbolKind::Enum: {
            if (declaration == nullptr) break;
            std::string members;
            for (const Node& variant : declaration->Children) {
                if (variant.Kind != NodeKind::Variant) continue;
                // The first variant gets a leading space and later ones a comma, so variants A and
                // B give "enum E { A, B }".
                members += members.empty() ? " " : ", ";
                members += variant.Value.view();
            }
            return code("enum " + symbol.name + " {" + members + " }");
        }
        case SymbolKind::EnumMember: {
            std::string text = symbol.container + "." + symbol.name;
            if (declaration != nullptr && source != nullptr) {
                // Members are numbered from 0 in the order written.
                for (const Node& statement : source->Tree.Children) {
                    if (statement.Kind != NodeKind::Enum) continue;
                    // The index counts every child of the enum node, so a declaration that is its
                    // third child reads " = 2".
                    for (std::size_t i = 0; i < statement.Children.size(); ++i) {
                        if (&statement.Children[i] == declaration) text += " = " + std::to_string(i);
                    }
                }
            }
            return code(text);
        }
        case SymbolKind::Constant: {
            const std::string type = typeOf(program, symbol, occurrence);
            return code("const " + withType(symbol.name, type));
        }
        case SymbolKind::Local: {
            const std::string type = typeOf(program, symbol, occurrence);
            // The declaring node's kind picks the prefix: a Const node gives const, a For node is
            // described as the loop's variable, and anything else gets let.
            if (declaration != nullptr && declaration->Kind == NodeKind::Const) return code("const " + withType(symbol.name, type));
            if (declaration != nullptr && declaration->Kind == NodeKind::For) {
                return code(withType(symbol.name, type)) + "\n\nvariável do `for`";
            }
            return code("let " + withType(symbol.name, type));
        }
        case SymbolKind::Parameter:
            return code(withType(symbol.name, typeOf(program, symbol, occurrence))) + "\n\nparâmetro";
        case SymbolKind::Module: {
            const compiler::Source& user = program.sources[symbol.declarationSource];
            for (const std::string& imported : user.Imports) {
                // Compares the part after the last dot; with no dot, rfind gives npos and npos + 1
                // wraps to 0, so "a.b.c" matches c and so does "c".
                if (imported.substr(imported.rfind('.') + 1) == symbol.name) return code("import " + imported);
            }
            break;
        }
        case SymbolKind::Library: {
            std::string owner;
            if (occurrence.use != nullptr && occurrence.use->Kind == NodeKind::Member && !occurrence.use->Children.empty()) {
                // For an access such as owner.name, the first child holds the owner's text, which
                // is then matched against import aliases.
                owner = std::string(occurrence.use->Children[0].Value.view());
                // A function of a standard module: its heading, as completion gives it.
                const ProgramFile& file = program.files[occurrence.place.file];
                const std::vector<std::string> none;
                // A file without a source has no imports to search.
                const std::vector<std::string>& imports = file.source ? program.sources[*file.source].Imports : none;
                for (const std::string& imported : imports) {
                    // Only standard modules are searched: app. imports are skipped, and the
                    // import's alias must equal the owner written before the dot.
                    if (imported.starts_with("app.") || aliasOf(imported) != owner) continue;
                    for (const Member& member : moduleMembers(program, imported)) {
                        if (member.name == symbol.name && !member.detail.empty()) {
                            return code(member.detail) + "\n\nde `" + imported + "`";
                        }
                    }
                }
                // With no heading found, the owner stays as a prefix, giving "owner.name: type".
                owner += ".";
            }
            return code(withType(owner + symbol.name, typeOf(program, symbol, occurrence)));
        }
        case SymbolKind::Builtin:
            for (const Builtin& builtin : kBuiltins) {
                if (builtin.name == symbol.name) return code(std::string(builtin.signature));
            }
            break;
    }
    // Reached by every case that broke out above: the name with its type, or the name alone.
    return code(withType(symbol.name, typeOf(program, symbol, occurrence)));
}

// The innermost node with a text of its own at the byte (a literal, an operator, a
// name) that has a type.
const Node* expressionAt(const Program& program, const Node& node, const compiler::Source& source,
                         std::size_t bodyOffset) {
    const Node* found = nullptr;
    const std::string_view body = source.Body.view();
    for (const Node& child : node.Children) {
        const std::string_view value = child.Value.view();
        // Only a Value that points inside this source's body has an offset there; one viewing
        // other memory is passed over.
        if (!value.empty() && value.data() >= body.data() && value.data() + value.size() <= body.data() + body.size()) {
            const auto begin = static_cast<std::size_t>(value.data() - body.data());
            // Half-open test, so the byte just past the text does not match; the node also needs
            // an entry in facts.expressions.
            if (bodyOffset >= begin && bodyOffset < begin + value.size() && program.facts.expressions.count(&child)) {
                found = &child;
            }
        }
        // Recursing after the check lets a deeper match, or one in a later sibling, replace the
        // current one, so the deepest and last match is returned.
        if (const Node* inner = expressionAt(program, child, source, bodyOffset)) found = inner;
    }
    return found;
}

}  // namespace

nlohmann::json hover(Context& context, const nlohmann::json& params) {
    const std::optional<Located> located = locate(context, params);
    // A JSON null tells the client there is nothing to show.
    if (!located) return nullptr;
    const Program& program = *located->program;
    const ProgramFile& file = program.files[located->file];
    const auto rangeOf = [&](std::size_t begin, std::size_t end) {
        return rangeJson({file.lines().position(begin), file.lines().position(end)});
    };
    if (located->occurrence != nullptr) {
        const Occurrence& occurrence = *located->occurrence;
        // A name is under the cursor: its description covers the occurrence's range.
        const Symbol& symbol = indexOf(program).symbol(occurrence.symbol);
        return {{"contents", {{"kind", "markdown"}, {"value", describe(program, symbol, occurrence)}}},
                {"range", rangeOf(occurrence.place.begin, occurrence.place.end)}};
    }
    // Expression types are read only for files backed by a source whose index is below
    // typedSources.
    if (!file.source || *file.source >= program.typedSources) return nullptr;
    const compiler::Source& source = program.sources[*file.source];
    // Maps the cursor's text offset into the parsed body; nothing when the offset has no place in
    // it.
    const std::optional<std::size_t> bodyOffset = file.bodyOffset(source, located->offset);
    if (!bodyOffset) return nullptr;
    const Node* node = expressionAt(program, source.Tree, source, *bodyOffset);
    if (node == nullptr) return nullptr;
    // at() finds the node, since expressionAt returns only nodes that have an entry in
    // facts.expressions.
    const std::string& type = program.facts.expressions.at(node).type;
    // The text lies within the body, as expressionAt checked, so this is its body offset;
    // textOffset maps both ends back to file offsets for the range.
    const auto begin = static_cast<std::size_t>(node->Value.data() - source.Body.data());
    return {{"contents", {{"kind", "markdown"}, {"value", code(type)}}},
            {"range", rangeOf(file.textOffset(source, begin), file.textOffset(source, begin + node->Value.size()))}};
}

}  // namespace lsp
