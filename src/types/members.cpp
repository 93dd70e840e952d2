// Member access: functions of imported modules, fields and methods of records, and
// the fields and methods of the standard packages' types.
#include "gogen/std_members.h"
#include "types/checker.h"
#include "types/std_api.h"

namespace compiler::types {

// Caches the Go spelling of each member name in goNames_. Once cached, a name keeps its spelling
// even if members_ gains entries later.
const std::string& Checker::memberGoName(std::string_view member) {
    const auto known = goNames_.find(member);
    if (known != goNames_.end()) return known->second;
    // The translation capitalises a member that some record declares or that the
    // library packages use; any other stays as written, which Go cannot reach.
    const bool capital = members_.find(member) != members_.end() || isLibraryMethodWord(member);
    // try_emplace inserts here because the lookup above found no entry.
    return goNames_.try_emplace(std::string(member), capital ? exportedName(member) : std::string(member))
        .first->second;
}

Value Checker::member(const Node& node) {
    const Node& object = node.Children[0];
    const std::string_view m = node.Value.view();
    Value v;
    v.notConstant = true;
    v.type = table_.unknown();

    // A name that resolves to a package means qualified access (pkg.member). Any other name falls
    // through to member access on a value below.
    if (object.Kind == NodeKind::Name) {
        const Value named = name(object, true);
        if (named.type->kind == Kind::Package) {
            // The result of find is used unchecked, so every Package type's name must be a key of
            // imports_.
            const Imported& imported = imports_.find(named.type->name)->second;
            // A non-empty module means an imported source module. Only its functions are members,
            // and anything else leaves the type unknown.
            if (!imported.module.empty()) {
                const auto module = modules_.find(imported.module);
                if (module == modules_.end()) return v;
                if (const auto* fn = module->second.find(m, NodeKind::Fn)) {
                    v.type = signature(*fn->declaration.node, fn->declaration.source);
                    note(node, m, SymbolKind::Function, fn->declaration.node, fn->declaration.source);
                }
                return v;
            }
            // For a library package, the script name maps to a Go name through the standard
            // module's table. That Go name is tried first as a package function, then as a struct
            // type, which gives a TypeName named package + "." + name.
            const StandardModule* standard = standardModule(imported.package);
            const StdPackage* package = stdPackage(imported.package);
            if (standard == nullptr || package == nullptr) return v;
            const auto goName = standard->members->find(std::string(m));
            if (goName == standard->members->end()) return v;
            note(node, m, SymbolKind::Library, nullptr, 0);
            if (const GoFunc* fn = findFunc(*package, "", goName->second)) {
                v.type = stdFunction(*fn, imported.package);
            } else if (findType(*package, goName->second) != nullptr) {
                v.type = table_.named(Kind::TypeName, imported.package + "." + goName->second);
            }
            return v;
        }
    }

    const Value holder = valueOf(object);
    const Type* t = holder.type;
    // An unknown holder gives an unknown result without a further error.
    if (t->kind == Kind::Unknown) return v;
    // One level of pointer is looked through, so p.x works on a pointer to a record as it does on
    // the record.
    const bool pointer = t->kind == Kind::Pointer;
    if (pointer) t = t->elem;
    MemberInfo info;
    if (t->kind == Kind::Record) {
        info = recordMember(t, m);
    } else if (t->kind == Kind::Std) {
        info = stdMember(t, m);
    }
    // Holders of any kind other than Record or Std never find a member and are reported here.
    if (!info.found) {
        Node at(NodeKind::Name, node.Value, node.Line);
        fail(at, "campo ou método inexistente: " + show(holder.type) + "." + std::string(m));
        return v;
    }
    v.type = info.type;
    // Record members carry their declaring node. Library members have none and are noted as
    // Library symbols.
    if (info.node != nullptr) {
        note(node, m, info.method ? SymbolKind::Method : SymbolKind::Field, info.node, t->declSource);
    } else {
        note(node, m, SymbolKind::Library, nullptr, 0);
    }
    if (info.method) {
        // Methods of classes take a pointer: Go takes the address of a variable, but a
        // temporary value has none.
        if (t->kind == Kind::Record && !pointer && !holder.addressable) {
            Node at(NodeKind::Name, node.Value, node.Line);
            fail(at, "método " + std::string(m) + " chamado sobre um valor sem endereço (guarde-o numa variável)");
        }
    } else {
        // A field is addressable when its holder is, or when it is reached through a pointer, even
        // if the pointer itself is a temporary.
        v.addressable = holder.addressable || pointer;
    }
    return v;
}

Checker::MemberInfo Checker::recordMember(const Type* record, std::string_view member) {
    auto members = recordMembers_.find(record);
    if (members == recordMembers_.end()) {
        // Each member under its Go name, the first of a name winning as in the Go text.
        members = recordMembers_.try_emplace(record).first;
        const std::size_t source = record->declSource;
        for (const Node& child : record->decl->Children) {
            MemberInfo info;
            info.found = true;
            info.node = &child;
            info.method = child.Kind == NodeKind::Method;
            // A method gets its signature type, and a field gets the type of its first child,
            // resolved in the record's own source.
            info.type = info.method ? signature(child, source) : typeOf(child.Children[0], source);
            members->second.try_emplace(exportedName(child.Value.view()), info);
        }
    }
    // The name passes through memberGoName, so a script name matches the exported Go names used as
    // keys above.
    const auto found = members->second.find(memberGoName(member));
    return found == members->second.end() ? MemberInfo{} : found->second;
}

Checker::MemberInfo Checker::stdMember(const Type* stdType, std::string_view member) {
    MemberInfo info;
    const StdPackage* package = stdPackage(stdType->module);
    // With no package text, the member is accepted with an unknown type rather than reported
    // missing.
    if (package == nullptr) {
        info.found = true;
        info.type = table_.unknown();
        return info;
    }
    const std::string& goName = memberGoName(member);
    // Fields are searched before methods, so a field wins over a method with the same Go name.
    if (const GoStruct* type = findType(*package, stdType->name)) {
        for (const GoField& field : type->fields) {
            if (field.name != goName) continue;
            info.found = true;
            info.type = goType(field.type, stdType->module);
            return info;
        }
    }
    // findFunc matches the receiver by its bare name, so methods with a pointer receiver are found
    // for the plain type too.
    if (const GoFunc* fn = findFunc(*package, stdType->name, goName)) {
        info.found = true;
        info.method = true;
        info.type = stdFunction(*fn, stdType->module);
    }
    return info;
}

}  // namespace compiler::types
