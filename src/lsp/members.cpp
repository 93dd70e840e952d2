/*
 * Lists the members that may follow a dot: fields and methods of a program's records, fields and
 * receiver methods of a standard-library type, public functions of the program's own modules,
 * members of standard modules, and the variants of enums. Each list is built from parse trees or
 * from the Go API tables, with headings either cut from source text or built by goHeading.
 * membersAfter chooses among them for a chain of names. A single name is tried as an import alias
 * and then as an enum, before the chain's type picks record or standard-type members.
 */
#include "lsp/members.h"

#include <algorithm>

#include "gogen/std_members.h"
#include "lsp/tree_text.h"
#include "types/std_api.h"

namespace lsp {
namespace {

using compiler::Node;
using compiler::NodeKind;
namespace types = compiler::types;

// The language writes the exported Go names of the library packages with a small
// first letter.
std::string languageName(std::string_view goName) {
    std::string name(goName);
    // Lowers only an ASCII first letter: "ReadFile" becomes "readFile".
    if (!name.empty() && name[0] >= 'A' && name[0] <= 'Z') name[0] = static_cast<char>(name[0] - 'A' + 'a');
    return name;
}

std::string goHeading(const std::string& name, const types::GoFunc& fn) {
    std::string text = "fn " + name + "(";
    for (std::size_t i = 0; i < fn.params.size(); ++i) text += (i > 0 ? ", " : "") + fn.params[i];
    text += ")";
    // One result is written bare and several in parentheses, so results int and error give " ->
    // (int, error)"; no results add nothing.
    if (fn.results.size() == 1) text += " -> " + fn.results[0];
    if (fn.results.size() > 1) {
        text += " -> (";
        for (std::size_t i = 0; i < fn.results.size(); ++i) text += (i > 0 ? ", " : "") + fn.results[i];
        text += ")";
    }
    return text;
}

}  // namespace

std::vector<Member> recordMembers(const Program& program, const RecordRef& record) {
    std::vector<Member> members;
    const compiler::Source& source = program.sources[record.source];
    for (const Node& child : record.node->Children) {
        Member member;
        member.name = std::string(child.Value.view());
        if (child.Kind == NodeKind::Field) {
            member.isField = true;
            if (const Node* type = childOfKind(child, NodeKind::Type)) member.detail = typeText(*type);
        } else if (child.Kind == NodeKind::Method) {
            member.callable = true;
            if (const auto name = nameOffset(source, child)) member.detail = signatureText(source.Body.view(), *name);
        } else {
            // Children other than fields and methods are not members.
            continue;
        }
        members.push_back(std::move(member));
    }
    return members;
}

std::vector<Member> standardTypeMembers(std::string_view type) {
    std::vector<Member> members;
    const std::size_t dot = type.find('.');
    // The type must be written as package.Name and is split at the first dot; any other form has
    // no standard members.
    if (dot == std::string_view::npos) return members;
    const types::StdPackage* package = types::stdPackage(type.substr(0, dot));
    if (package == nullptr) return members;
    const std::string_view name = type.substr(dot + 1);
    if (const types::GoStruct* found = types::findType(*package, name)) {
        for (const types::GoField& field : found->fields) {
            members.push_back({languageName(field.name), false, true, false, field.type});
        }
    }
    for (const types::GoFunc& fn : package->funcs) {
        std::string_view receiver = fn.receiver;
        // Methods on a pointer receiver count as members of the type too.
        if (!receiver.empty() && receiver.front() == '*') receiver.remove_prefix(1);
        if (receiver != name) continue;
        const std::string member = languageName(fn.name);
        members.push_back({member, true, false, false, goHeading(member, fn)});
    }
    return members;
}

std::vector<Member> moduleMembers(const Program& program, std::string_view imported) {
    std::vector<Member> members;
    if (imported.starts_with("app.")) {
        // An own module: "app.a.b" becomes the key "a/b", which is compared with each source's
        // Module; only top-level fn statements whose text starts with "pub " are listed.
        std::string key(imported.substr(4));
        std::replace(key.begin(), key.end(), '.', '/');
        for (std::size_t i = 0; i < program.sources.size(); ++i) {
            const compiler::Source& source = program.sources[i];
            if (source.Module != key) continue;
            for (const Node& statement : source.Tree.Children) {
                if (statement.Kind != NodeKind::Fn || !statement.Value.view().starts_with("pub ")) continue;
                Member member{std::string(compiler::declaredName(statement)), true, false, false, ""};
                if (const auto name = nameOffset(source, statement)) member.detail = signatureText(source.Body.view(), *name);
                members.push_back(std::move(member));
            }
        }
        return members;
    }
    const compiler::StandardModule* module = compiler::standardModule(imported);
    const types::StdPackage* package = types::stdPackage(imported);
    // Members come from the module's name map, and the Go package only adds headings, so a module
    // without a package still lists bare names.
    if (module == nullptr) return members;
    for (const auto& [name, goName] : *module->members) {
        Member member{name, false, false, false, ""};
        if (package != nullptr) {
            // An empty receiver asks for a package-level function; failing that, a type with that
            // Go name is described as imported.goName.
            if (const types::GoFunc* fn = types::findFunc(*package, "", goName)) {
                member.callable = true;
                member.detail = goHeading(name, *fn);
            } else if (types::findType(*package, goName) != nullptr) {
                member.detail = "tipo " + std::string(imported) + "." + goName;
            }
        }
        members.push_back(std::move(member));
    }
    return members;
}

std::vector<Member> enumMembers(const Program& program, std::string_view module, std::string_view name) {
    std::vector<Member> members;
    for (std::size_t i = 0; i < program.sources.size(); ++i) {
        if (program.sources[i].Module != module) continue;
        for (const Node& statement : program.sources[i].Tree.Children) {
            if (statement.Kind != NodeKind::Enum || statement.Value.view() != name) continue;
            for (const Node& variant : statement.Children) {
                if (variant.Kind != NodeKind::Variant) continue;
                // The enum's name goes in the detail, and the fourth flag is set here for
                // variants.
                members.push_back({std::string(variant.Value.view()), false, false, true, std::string(name)});
            }
        }
    }
    return members;
}

std::vector<Member> membersAfter(const Program& program, std::size_t file, const std::vector<std::string>& imports,
                                 const std::vector<std::string>& chain, int line) {
    if (chain.empty()) return {};
    const std::string& module = program.files[file].module;
    // A single name may be an imported module's alias or an enum in the file's module; these are
    // tried first, so an alias shadows an enum of the same name.
    if (chain.size() == 1) {
        for (const std::string& imported : imports) {
            if (aliasOf(imported) == chain.front()) return moduleMembers(program, imported);
        }
        std::vector<Member> members = enumMembers(program, module, chain.front());
        if (!members.empty()) return members;
    }
    // Otherwise the chain's type at this line decides: a record of that name in the file's module,
    // else a standard package.Name type, else nothing.
    const std::string type = typeOfChain(program, file, chain, line);
    if (type.empty()) return {};
    if (const std::optional<RecordRef> record = recordNamed(program, module, type)) {
        return recordMembers(program, *record);
    }
    return standardTypeMembers(type);
}

}  // namespace lsp
