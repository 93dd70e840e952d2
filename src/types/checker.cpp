/*
 * Types a whole program and reports its errors. findTypeErrors builds one Checker and runs it, and
 * checkTypes throws only the first error. run first indexes every source's top-level declarations
 * into per-module indexes, then checks each source in list order. A main-module source without
 * functions is checked as one script body; other sources are checked by their functions, records
 * and constants. Locals live in one flat scope stack, with a per-name index to the innermost
 * declaration, and each source's errors are sorted by position, with columns counted in
 * characters.
 */
#include "types/checker.h"

#include <algorithm>

#include "support/error.h"
#include "support/utf8.h"

namespace compiler {

std::string TypeError::text() const {
    std::string out = path + ":" + std::to_string(line);
    if (column > 0) out += ":" + std::to_string(column);
    return out + ": E003 " + message;
}

std::vector<TypeError> findTypeErrors(const std::vector<Source>& sources, const ModuleExports& exports,
                                      TypeFacts* facts) {
    types::Checker checker(sources, exports, facts);
    return checker.run();
}

void checkTypes(const std::vector<Source>& sources, const ModuleExports& exports) {
    const std::vector<TypeError> errors = findTypeErrors(sources, exports);
    // Errors come source by source, each sorted by position, so this is the earliest error of the
    // first source that has any.
    if (!errors.empty()) throw support::Error(errors.front().text());
}

}  // namespace compiler

namespace compiler::types {
namespace {

// The node whose text starts the expression: the leftmost operand of an operator,
// call, index or member access.
const Node& leftmost(const Node& node) {
    // The walk stops at a node of another kind, or at one without children.
    const Node* at = &node;
    while ((at->Kind == NodeKind::Binary || at->Kind == NodeKind::Call || at->Kind == NodeKind::Index ||
            at->Kind == NodeKind::Member) &&
           !at->Children.empty()) {
        at = &at->Children[0];
    }
    return *at;
}

bool contains(const Text& body, const char* at) {
    // The end pointer counts as inside, so a zero-length slice at the very end of a text is still
    // found. An empty text never contains anything.
    return at != nullptr && at >= body.data() && at <= body.data() + body.size() && !body.empty();
}

}  // namespace

Checker::Checker(const std::vector<Source>& sources, const ModuleExports& exports, TypeFacts* facts)
    : sources_(sources), exports_(exports), facts_(facts) {}

void Checker::note(const Node& use, std::string_view name, SymbolKind kind, const Node* declaration,
                   std::size_t declarationSource) {
    if (facts_ == nullptr) return;
    // A placeholder's name node lives only while it is looked up: the use is its string.
    const Node* at = placeholderOf_ != nullptr ? placeholderOf_ : &use;
    facts_->uses.push_back(NameUse{name, at, source_, declaration, declarationSource, kind});
}

void Checker::noteExpression(const Node& node, const Type* type) {
    if (facts_ == nullptr || placeholderOf_ != nullptr || type == nullptr) return;
    ExpressionFact fact;
    fact.type = show(type);
    // A pointer to a record also records the record's declaration, for tools.
    const Type* record = type->kind == Kind::Pointer ? type->elem : type;
    if (record->kind == Kind::Record) {
        fact.record = record->decl;
        fact.recordSource = record->declSource;
    }
    // The map is keyed by node address, so a later fact for the same node replaces the earlier
    // one.
    facts_->expressions[&node] = std::move(fact);
}

std::vector<TypeError> Checker::run() {
    // indexProgram must run first: it creates every module's index, which at() then requires, and
    // the built-in types.
    indexProgram();
    for (const Source& source : sources_) sourceModules_.push_back(&modules_.at(source.Module));
    for (std::size_t i = 0; i < sources_.size(); ++i) checkSource(i);
    // errors_ is moved out, so one Checker runs once.
    return std::move(errors_);
}

void Checker::indexProgram() {
    // The order must match builtins_: print, len, assert, parallel.
    const char* const builtins[] = {"print", "len", "assert", "parallel"};
    for (int b = 0; b < 4; ++b) builtins_[b] = table_.named(Kind::Builtin, builtins[b]);
    assertType_ = table_.func({table_.basic(Kind::Bool), table_.basic(Kind::String)}, nullptr, false);
    // parallel is variadic over functions with no parameters and no result.
    parallelType_ = table_.func({table_.func({}, nullptr, false)}, nullptr, true);
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        const Source& source = sources_[i];
        ModuleIndex& module = modules_[source.Module];
        // The first source of each module supplies the module's enum table, and its enum names
        // enter the index before any statement does.
        if (module.enums == nullptr) {
            module.enums = &source.Enums;
            for (const auto& [name, variants] : source.Enums) {
                ModuleIndex::Symbol symbol;
                symbol.kind = NodeKind::Enum;
                symbol.type = table_.enumType(source.Module, name);
                module.symbols.try_emplace(name, symbol);
            }
        }
        for (const Node& statement : source.Tree.Children) {
            ModuleIndex::Symbol symbol;
            symbol.declaration = Declaration{&statement, i};
            switch (statement.Kind) {
                case NodeKind::Enum:
                    // An enum statement only fills in the declaration of the enum symbol entered
                    // above, and only while that is still empty.
                    if (auto e = module.symbols.find(statement.Value.view());
                        e != module.symbols.end() && e->second.kind == NodeKind::Enum &&
                        e->second.declaration.node == nullptr) {
                        e->second.declaration = Declaration{&statement, i};
                    }
                    continue;
                case NodeKind::Fn:
                case NodeKind::Const: symbol.kind = statement.Kind; break;
                case NodeKind::Struct:
                case NodeKind::Class: {
                    symbol.kind = NodeKind::Struct;
                    const std::string name(declaredName(statement));
                    symbol.type = table_.record(source.Module, name, &statement, i);
                    // members_ gathers every field and method name of every record in every
                    // module.
                    for (const Node& member : statement.Children) members_.try_emplace(member.Value.str(), true);
                    break;
                }
                default: continue;
            }
            // try_emplace keeps the first declaration of a name.
            module.symbols.try_emplace(std::string(declaredName(statement)), symbol);
        }
    }
}

void Checker::checkSource(std::size_t index) {
    const Source& source = sources_[index];
    source_ = index;
    module_ = source.Module;
    index_ = &modules_.at(module_);
    imports_.clear();
    // The alias is the last dotted segment. "app.util.text" becomes project module "util/text"
    // with alias "text"; anything else is a standard package.
    for (const std::string& imported : source.Imports) {
        const std::size_t dot = imported.rfind('.');
        const std::string alias = dot == std::string::npos ? imported : imported.substr(dot + 1);
        Imported what;
        if (imported.starts_with("app.")) {
            what.module = imported.substr(4);
            std::replace(what.module.begin(), what.module.end(), '.', '/');
        } else {
            what.package = imported;
        }
        what.type = table_.named(Kind::Package, alias);
        imports_[alias] = what;
    }
    // A main-module source with no function at top level is a script.
    script_ = module_ == "main" && std::none_of(source.Tree.Children.begin(), source.Tree.Children.end(),
                                                [](const Node& n) { return n.Kind == NodeKind::Fn; });

    const std::size_t firstError = errors_.size();
    checkExportedNames(source);
    if (script_) {
        // The statements of a script form the body of Go's main function.
        openScope();
        inFunction_ = true;
        result_ = nullptr;
        for (const Node& top : source.Tree.Children) statement(top);
        closeScope();
        inFunction_ = false;
    } else {
        for (const Node& top : source.Tree.Children) {
            switch (top.Kind) {
                case NodeKind::Fn: checkFunction(top, nullptr); break;
                case NodeKind::Struct:
                case NodeKind::Class: checkRecord(top); break;
                case NodeKind::Const:
                    // Each top-level constant is checked in a scope of its own.
                    openScope();
                    constant(top, true);
                    closeScope();
                    break;
                default: break;
            }
        }
    }
    // Only this source's errors are sorted, and stably, so errors at one position keep their
    // order. Column 0 sorts before the known columns of its line.
    std::stable_sort(errors_.begin() + static_cast<std::ptrdiff_t>(firstError), errors_.end(),
                     [](const TypeError& a, const TypeError& b) {
                         return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
}

// A public function is written with a capital in Go; another top-level name of the
// module that is already so written would be the same Go name.
void Checker::checkExportedNames(const Source& source) {
    for (const Node& top : source.Tree.Children) {
        if (top.Kind != NodeKind::Fn || !top.Value.view().starts_with("pub ")) continue;
        const std::string goName = exportedName(declaredName(top));
        if (goName == declaredName(top)) continue;
        if (index_->symbols.find(goName) != index_->symbols.end()) {
            fail(top, "pub fn " + std::string(declaredName(top)) + " e " + goName +
                          " diferem só na primeira letra, e o Go os escreve com o mesmo nome");
        }
    }
}

// For methods, self is declared first. Parameters get no declaring node, so they are never
// reported as unused. A parameter beyond the signature's count gets the unknown type. The body is
// checked without a new scope, so a body name equal to a parameter is a duplicate. A function with
// a result must end in a terminating statement.
void Checker::checkFunction(const Node& fn, const Type* self) {
    openScope();
    inFunction_ = true;
    if (self != nullptr) declare("self", Local{self, nullptr, true}, fn);
    const Type* sig = signature(fn, source_);
    std::size_t param = 0;
    for (const Node& child : fn.Children) {
        if (child.Kind == NodeKind::Result) checkTypeNode(child.Children[0]);
        if (child.Kind != NodeKind::Param) continue;
        checkTypeNode(child.Children[0]);
        const Type* type = param < sig->params.size() ? sig->params[param] : table_.unknown();
        ++param;
        declare(child.Value.view(), Local{type, nullptr, true}, child);
    }
    result_ = sig->result;
    // Go's parameters and the body's own names share one scope.
    const Node& body = fn.Children.back();
    block(body, false);
    if (result_ != nullptr && !terminates(body)) {
        fail(fn, "retorno ausente ao fim da função " + displayName(declaredName(fn)));
    }
    closeScope();
    inFunction_ = false;
    result_ = nullptr;
}

// Whether `record` holds itself by value, through fields and arrays: Go cannot lay
// out such a type. Lists and maps hold their elements elsewhere and are fine.
bool Checker::containsRecord(const Type* holder, const Type* record, std::vector<const Type*>& seen) {
    const Type* t = holder;
    while (t->kind == Kind::Array) t = t->elem;
    if (t->kind != Kind::Record) return false;
    if (t == record && !seen.empty()) return true;
    if (std::find(seen.begin(), seen.end(), t) != seen.end()) return false;
    seen.push_back(t);
    const std::size_t source = t->declSource;
    for (const Node& child : t->decl->Children) {
        if (child.Kind == NodeKind::Field && containsRecord(typeOf(child.Children[0], source), record, seen)) {
            return true;
        }
    }
    return false;
}

void Checker::checkRecord(const Node& record) {
    const Type* type = checkRecordLayout(record);
    if (record.Kind != NodeKind::Class) return;
    // Methods of a class are checked with self as a pointer to the record.
    const Type* self = table_.pointer(type);
    for (const Node& child : record.Children) {
        if (child.Kind == NodeKind::Method) checkFunction(child, self);
    }
}

// What Go requires of a record's declaration itself; returns the record's type.
const Type* Checker::checkRecordLayout(const Node& record) {
    const Type* type = recordType(*index_, record.Value.view());
    // Only a field of a record type, or an array of one, can lead back to the record.
    const bool holdsRecords = std::any_of(record.Children.begin(), record.Children.end(), [](const Node& child) {
        if (child.Kind != NodeKind::Field) return false;
        const Node* t = &child.Children[0];
        while (t->Value.view().starts_with('[') && t->Value.view() != "[]" && !t->Children.empty()) t = &t->Children[0];
        return t->Children.empty() && t->Value.view() != "int" && t->Value.view() != "string" &&
               t->Value.view() != "float" && t->Value.view() != "bool" && t->Value.view() != "any";
    });
    std::vector<const Type*> seen;
    if (holdsRecords && type->kind == Kind::Record && containsRecord(type, type, seen)) {
        fail(record, "registro contém a si mesmo: " + displayName(record.Value.view()));
    }
    // Go capitalises every member, so two that differ only in their first letter's case
    // would be one Go name. Members that all begin with a small ASCII letter cannot
    // meet so.
    const bool plain = std::all_of(record.Children.begin(), record.Children.end(), [](const Node& child) {
        return !child.Value.empty() && child.Value[0] >= 'a' && child.Value[0] <= 'z';
    });
    for (const Node& child : record.Children) {
        if (child.Kind == NodeKind::Field) checkTypeNode(child.Children[0]);
    }
    // The first member to take a Go name keeps it, and each later member that maps to it is
    // reported.
    NameMap<std::string_view> goNames;
    for (const Node& child : record.Children) {
        if (plain) break;
        auto [it, fresh] = goNames.try_emplace(exportedName(child.Value.view()), child.Value.view());
        if (!fresh) {
            // A name node built from the member's own text puts the error at the member's name.
            fail(Node(NodeKind::Name, child.Value, child.Line),
                 "membros " + std::string(it->second) + " e " + child.Value.str() +
                     " diferem só na primeira letra, e o Go os escreve com o mesmo nome");
        }
    }
    return type;
}

void Checker::fail(const Node& at, std::string message) {
    // The error stands at the start of the expression, in the source being checked.
    const Node& start = leftmost(at);
    TypeError error;
    error.path = sources_[source_].Path;
    error.line = start.Line;
    error.column = columnOf(start);
    error.message = std::move(message);
    errors_.push_back(std::move(error));
}

// The column of a node whose Value is a slice of a source text (names, literals,
// operators, member names, the opening bracket of a literal), counted in characters;
// 0 for texts the passes made themselves.
int Checker::columnOf(const Node& node) const {
    if (node.Kind == NodeKind::Fn && node.Value.view().starts_with("pub ")) return columnOfPublicName(node);
    const char* at = node.Value.data();
    const Text* body = nullptr;
    if (contains(sources_[source_].Body, at)) {
        body = &sources_[source_].Body;
    } else {
        for (const Source& source : sources_) {
            if (contains(source.Body, at)) body = &source.Body;
        }
    }
    if (body == nullptr) return 0;
    const char* lineStart = at;
    while (lineStart > body->data() && lineStart[-1] != '\n') --lineStart;
    int column = 1;
    for (const char* p = lineStart; p < at; ++p) {
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++column;
    }
    return column;
}

// A public function's Value is made of "pub " and its name, not a slice of the source;
// its name is found on its line, after "fn".
int Checker::columnOfPublicName(const Node& fn) const {
    const std::string_view body = sources_[source_].Body.view();
    std::size_t lineStart = 0;
    // Each newline passed moves one line on, up to the function's line.
    for (int line = 1; line < fn.Line && lineStart != std::string_view::npos; ++line) {
        lineStart = body.find('\n', lineStart);
        if (lineStart != std::string_view::npos) ++lineStart;
    }
    if (lineStart == std::string_view::npos) return 0;
    // On the last line find gives npos, and substr keeps the rest of the text.
    const std::string_view line = body.substr(lineStart, body.find('\n', lineStart) - lineStart);
    const std::size_t fnAt = line.find("fn");
    if (fnAt == std::string_view::npos) return 0;
    const std::size_t at = line.find(declaredName(fn), fnAt + 2);
    if (at == std::string_view::npos) return 0;
    // A zero-length slice at the name lets columnOf count the characters before it.
    Node name(NodeKind::Name, Text::borrow(line.substr(at, 0)), fn.Line);
    return columnOf(name);
}

Checker::Local* Checker::lookup(std::string_view name) {
    const std::size_t id = scopes_.names.indexOf(name);
    // A name that was seen before but is declared in no open scope has innermost -1.
    if (id == NameSet::npos || scopes_.innermost[id] < 0) return nullptr;
    return &scopes_.locals[static_cast<std::size_t>(scopes_.innermost[id])].local;
}

// Names are numbered once and never forgotten. A clash is a duplicate only when the earlier
// declaration is in the current scope; the error is reported and the later declaration replaces
// that entry, so the scope keeps one entry per name. Otherwise the new entry records the
// declaration it hides.
void Checker::declare(std::string_view name, Local local, const Node& at) {
    std::size_t id = scopes_.names.indexOf(name);
    if (id == NameSet::npos) {
        id = scopes_.names.size();
        scopes_.names.insert(name);
        scopes_.innermost.push_back(-1);
    }
    const int previous = scopes_.innermost[id];
    local.origin = &at;
    local.originSource = source_;
    // Tools receive the declared type of each declaring node.
    if (facts_ != nullptr && local.type != nullptr) facts_->declaredTypes[&at] = show(local.type);
    if (previous >= 0) {
        if (static_cast<std::size_t>(previous) >= scopes_.starts.back()) {
            // Only the statements of a script, or a parameter and a name of the function's
            // body, declare a name twice in one Go scope.
            fail(at, "nome duplicado: " + std::string(name));
            scopes_.locals[static_cast<std::size_t>(previous)].local = local;
            return;
        }
    }
    scopes_.innermost[id] = static_cast<int>(scopes_.locals.size());
    scopes_.locals.push_back(Entry{id, local, previous});
}

void Checker::closeScope() {
    const std::size_t start = scopes_.starts.back();
    for (std::size_t i = start; i < scopes_.locals.size(); ++i) {
        const Local& local = scopes_.locals[i].local;
        // The declaration's Value is its name, a slice of the source: the error stands there.
        if (local.decl != nullptr && !local.used && !local.constant) {
            fail(*local.decl, "variável declarada e não usada: " + std::string(local.decl->Value.view()));
        }
    }
    // Each name's innermost is reset to the declaration it hid before the scope's entries are
    // dropped.
    for (std::size_t i = scopes_.locals.size(); i > start; --i) {
        const Entry& entry = scopes_.locals[i - 1];
        scopes_.innermost[entry.name] = entry.previous;
    }
    scopes_.locals.resize(start);
    scopes_.starts.pop_back();
}

}  // namespace compiler::types
