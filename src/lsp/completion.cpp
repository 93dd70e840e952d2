// textDocument/completion: after "x." the members of what x is (a record, a type of a
// standard module, a module, an enum); elsewhere the names in scope at the cursor:
// locals and parameters of the enclosing function declared above it, the module's
// declarations, imports, builtins, type names and keywords.
#include <algorithm>
#include <initializer_list>
#include <set>

#include "lsp/language_words.h"
#include "lsp/members.h"
#include "lsp/requests.h"
#include "lsp/scope.h"
#include "lsp/tree_text.h"

namespace lsp {
namespace {

using compiler::Node;
using compiler::NodeKind;

// The member name written in place of a half-typed word after a dot, so that the patched file can
// parse and reach the type pass; membersOfObjectAt then finds the Member node whose name slice
// starts at that word's byte.
constexpr std::string_view kPlaceholder = "vlrCompletar";

namespace kind {
// Values of the protocol's CompletionItemKind.
constexpr int kMethod = 2;
constexpr int kFunction = 3;
constexpr int kField = 5;
constexpr int kVariable = 6;
constexpr int kClass = 7;
constexpr int kInterface = 8;
constexpr int kModule = 9;
constexpr int kEnum = 13;
constexpr int kKeyword = 14;
constexpr int kEnumMember = 20;
constexpr int kConstant = 21;
constexpr int kStruct = 22;
}  // namespace kind

// Collects completion items and drops empty labels and any label already added, so the first
// source to offer a name wins. Locals come before module names, and those before imports,
// builtins, type names and keywords. take() moves the items out, so it is called once per request.
class Items {
public:
    void add(const std::string& label, int itemKind, const std::string& detail = {}) {
        if (label.empty() || !seen_.insert(label).second) return;
        nlohmann::json item = {{"label", label}, {"kind", itemKind}};
        if (!detail.empty()) item["detail"] = detail;
        items_.push_back(std::move(item));
    }
    nlohmann::json take() { return {{"isIncomplete", false}, {"items", std::move(items_)}}; }

private:
    std::set<std::string> seen_;
    nlohmann::json items_ = nlohmann::json::array();
};

// The deepest line under a node, found by recursion over every child; it serves as the last line a
// block spans.
int lastLine(const Node& node) {
    int line = node.Line;
    for (const Node& child : node.Children) line = std::max(line, lastLine(child));
    return line;
}

// Declarations above the line in the blocks that hold it.
void addLocals(const Program& program, const Node& node, int line, Items& items) {
    for (const Node& child : node.Children) {
        const bool holdsLine = line >= child.Line && line <= lastLine(child) + 1;
        switch (child.Kind) {
            case NodeKind::Let:
            case NodeKind::Const: {
                // A let or const counts only when it is declared above the cursor's line. Its
                // detail is the type pass's declared type, or empty when none was recorded.
                if (child.Line >= line) break;
                const auto type = program.facts.declaredTypes.find(&child);
                items.add(std::string(child.Value.view()), child.Kind == NodeKind::Const ? kind::kConstant : kind::kVariable,
                          type != program.facts.declaredTypes.end() ? type->second : std::string());
                break;
            }
            case NodeKind::For:
                // A loop variable is offered only within the loop's lines and only when the loop
                // starts above the cursor.
                if (holdsLine && child.Line < line) {
                    const auto type = program.facts.declaredTypes.find(&child);
                    items.add(std::string(child.Value.view()), kind::kVariable,
                              type != program.facts.declaredTypes.end() ? type->second : std::string());
                }
                break;
            default: break;
        }
        // Recursion follows only children that hold the line, so locals of blocks elsewhere stay
        // out; let and const nodes are never searched inside.
        if (holdsLine && child.Kind != NodeKind::Let && child.Kind != NodeKind::Const) addLocals(program, child, line, items);
    }
}

// Parameters are offered whatever the line. Each takes the type pass's type, or else the text of
// its written Type child; the locals above the line follow.
void addFunctionScope(const Program& program, const compiler::Source& source, const Node& function, int line,
                      Items& items) {
    for (const Node& child : function.Children) {
        if (child.Kind == NodeKind::Param) {
            const auto type = program.facts.declaredTypes.find(&child);
            std::string detail = type != program.facts.declaredTypes.end() ? type->second : std::string();
            if (detail.empty()) {
                if (const Node* typeNode = childOfKind(child, NodeKind::Type)) detail = typeText(*typeNode);
            }
            items.add(std::string(child.Value.view()), kind::kVariable, detail);
        }
    }
    (void)source;
    addLocals(program, function, line, items);
}

// Walks only the first typedSources sources, the ones the type pass reached. It takes every source
// of the module, so declarations from its other files are offered too. Functions carry their
// signature text as detail.
void addModuleNames(const Program& program, const std::string& module, Items& items) {
    for (std::size_t i = 0; i < program.typedSources; ++i) {
        const compiler::Source& source = program.sources[i];
        if (source.Module != module) continue;
        for (const Node& statement : source.Tree.Children) {
            const std::optional<std::string_view> name = nameSlice(source, statement);
            if (!name) continue;
            switch (statement.Kind) {
                case NodeKind::Fn:
                    items.add(std::string(*name), kind::kFunction, signatureText(source.Body.view(), *nameOffset(source, statement)));
                    break;
                case NodeKind::Struct: items.add(std::string(*name), kind::kStruct, "struct"); break;
                case NodeKind::Class: items.add(std::string(*name), kind::kClass, "class"); break;
                case NodeKind::Enum: items.add(std::string(*name), kind::kEnum, "enum"); break;
                case NodeKind::Interface: items.add(std::string(*name), kind::kInterface, "interface"); break;
                case NodeKind::Const: items.add(std::string(*name), kind::kConstant, "const"); break;
                default: break;
            }
        }
    }
}

// The members of the object of the member expression whose name starts at the byte
// of Body (the placeholder put where the member is being typed).
std::optional<std::vector<Member>> membersOfObjectAt(const Program& program, const Node& node,
                                                     const compiler::Source& source, std::size_t bodyOffset) {
    // A depth-first search. The Member node is matched by the address of its name slice, not by
    // its text, so only the placeholder's node at that Body byte counts.
    for (const Node& child : node.Children) {
        if (child.Kind == NodeKind::Member && !child.Children.empty() &&
            child.Value.data() == source.Body.data() + bodyOffset) {
            const auto fact = program.facts.expressions.find(&child.Children[0]);
            // With no fact for the object, nothing is returned here, and the caller falls back to
            // membersAfter.
            if (fact == program.facts.expressions.end()) return std::nullopt;
            if (fact->second.record != nullptr) {
                return recordMembers(program, {fact->second.record, fact->second.recordSource});
            }
            std::string type = fact->second.type;
            while (!type.empty() && type.front() == '*') type.erase(0, 1);
            return standardTypeMembers(type);
        }
        if (auto found = membersOfObjectAt(program, child, source, bodyOffset)) return found;
    }
    return std::nullopt;
}

// True only when the path's file was parsed and its source index is below typedSources, that is
// when the type pass reached it.
bool typesFile(const Program& program, const std::string& path) {
    const ProgramFile* file = program.file(path);
    return file != nullptr && file->source && *file->source < program.typedSources;
}

}  // namespace

nlohmann::json completion(Context& context, const nlohmann::json& params) {
    const std::string path = documentPath(params);
    const Position position = documentPosition(params);
    const Project& project = context.workspace.fresh(path, context.notifications);
    const std::string text = documentText(context, path);
    const LineIndex lines(text);
    const std::size_t offset = lines.offset(position);
    const int line = lines.position(offset).line + 1;
    const std::size_t wordStart = nameStartBefore(text, offset);
    const std::vector<std::string> imports = importsOf(text);
    // wordStart is where the name before the cursor begins; a '.' just before it means member
    // completion.
    const bool afterDot = wordStart > 0 && text[wordStart - 1] == '.';
    // While a name is being typed the file rarely checks (a name half written is not
    // declared, "x." does not parse): the program is read again with a placeholder
    // member after a dot, a zero elsewhere, in place of the word.
    const Program* program = nullptr;
    std::unique_ptr<Program> variant;
    const Program* current = Workspace::programFor(project, path);
    // The current analysis is used as it stands only when it typed this file and the cursor is not
    // after a dot, since text ending in "x." does not parse.
    if (current != nullptr && typesFile(*current, path) && !afterDot) {
        program = current;
    } else if (afterDot || wordStart < offset) {
        std::string patched = text;
        patched.replace(wordStart, offset - wordStart, afterDot ? kPlaceholder : "0");
        variant = context.workspace.analyzeWith(project, path, patched);
        if (variant != nullptr && typesFile(*variant, path)) program = variant.get();
    }
    // exact means the chosen program was analysed from this file's text or its patched copy. The
    // typedProgram fallback can be an older analysis.
    const bool exact = program != nullptr;
    if (program == nullptr) program = typedProgram(project, path);
    // file is only read when program is non-null; 0 is a filler.
    const std::size_t file = program != nullptr ? program->fileIndex(path) : 0;
    Items items;

    if (afterDot) {
        const std::vector<std::string> chain = chainBefore(text, wordStart - 1);
        // A module's or an enum's members need its declarations only, read in any
        // program that holds them.
        if (chain.size() == 1) {
            for (const Program* holder : std::initializer_list<const Program*>{current, variant.get(), program}) {
                if (holder == nullptr || holder->file(path) == nullptr) continue;
                std::vector<Member> members;
                for (const std::string& imported : imports) {
                    if (aliasOf(imported) == chain.front()) members = moduleMembers(*holder, imported);
                }
                if (members.empty()) members = enumMembers(*holder, holder->file(path)->module, chain.front());
                for (const Member& member : members) {
                    items.add(member.name,
                              member.isEnumMember ? kind::kEnumMember : member.callable ? kind::kFunction : kind::kField,
                              member.detail);
                }
                if (!members.empty()) return items.take();
            }
        }
        // Without a typed program, only the module and enum lookups above could answer.
        if (program == nullptr) return items.take();
        std::optional<std::vector<Member>> members;
        // Only an exact program's tree matches the edited text. wordStart is a text offset mapped
        // into Body, and it gives nothing when it falls outside Body's text.
        if (exact) {
            const ProgramFile& at = program->files[file];
            const compiler::Source& source = program->sources[*at.source];
            if (const auto bodyOffset = at.bodyOffset(source, wordStart)) {
                members = membersOfObjectAt(*program, source.Tree, source, *bodyOffset);
            }
        }
        // The chain-based lookup also runs when the typed object gave no members.
        if (!members || members->empty()) members = membersAfter(*program, file, imports, chain, line);
        for (const Member& member : *members) {
            // The field flag is tested before callable, so a callable field is still shown as a
            // field.
            const int itemKind = member.isEnumMember ? kind::kEnumMember
                                 : member.isField    ? kind::kField
                                 : member.callable   ? kind::kMethod
                                                     : kind::kField;
            items.add(member.name, itemKind, member.detail);
        }
        return items.take();
    }

    if (program != nullptr) {
        const ProgramFile& at = program->files[file];
        const compiler::Source& source = program->sources[*at.source];
        // Inside a function, its parameters and locals are offered. Inside a class, self is
        // offered with the class's name as detail, plus the scope of the method whose lines (with
        // the same one-line margin) hold the cursor.
        if (const Node* around = statementAround(*program, *at.source, line)) {
            if (around->Kind == NodeKind::Fn) addFunctionScope(*program, source, *around, line, items);
            if (around->Kind == NodeKind::Class) {
                items.add("self", kind::kVariable, std::string(around->Value.view()));
                for (const Node& member : around->Children) {
                    if (member.Kind == NodeKind::Method && line >= member.Line && line <= lastLine(member) + 1) {
                        addFunctionScope(*program, source, member, line, items);
                    }
                }
            }
        }
        // Module names come after locals, so a local with the same label is the one kept.
        addModuleNames(*program, at.module, items);
    }
    for (const std::string& imported : imports) items.add(aliasOf(imported), kind::kModule, "import " + imported);
    for (const Builtin& builtin : kBuiltins) items.add(std::string(builtin.name), kind::kFunction, std::string(builtin.signature));
    for (std::string_view type : kTypeNames) items.add(std::string(type), kind::kClass, "tipo");
    for (std::string_view keyword : kKeywords) {
        if (keyword != "f") items.add(std::string(keyword), kind::kKeyword);
    }
    return items.take();
}

}  // namespace lsp
