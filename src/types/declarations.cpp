// The types of declarations: type nodes, function signatures, records, constants, and
// the Go types of the standard packages.
#include "types/checker.h"
#include "types/std_api.h"

namespace compiler::types {
namespace {

// The parts of a parameter list "A, func(B, C) D" split at its top-level commas.
std::vector<std::string_view> splitTopLevel(std::string_view text) {
    // Scans once while counting bracket depth over all three bracket kinds, so only commas outside
    // every bracket split: "A, func(B, C) D" gives "A" and "func(B, C) D". The spaces after each
    // split comma are skipped. An empty text gives no parts, and a trailing comma leaves no empty
    // last part.
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
        if (c == ',' && depth == 0) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
            while (start < text.size() && text[start] == ' ') ++start;
        }
    }
    if (start < text.size()) parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

// Returns unknown for any name it does not recognise rather than failing; checkTypeNode and the
// callers decide what to report. Enum symbols are tried before the bracket and map forms, and
// struct symbols only after them.
const Type* Checker::typeOf(const Node& typeNode, std::size_t source) {
    const std::string_view v = typeNode.Value.view();
    // The order of the translation's own rules: Go's own names first, as written.
    if (v == "int") return table_.basic(Kind::Int);
    if (v == "string") return table_.basic(Kind::String);
    if (v == "bool") return table_.basic(Kind::Bool);
    if (v == "float64") return table_.basic(Kind::Float);
    if (v == "any") return table_.basic(Kind::Any);
    // The source number picks which module's symbols resolve the name, so a type written in
    // another module is read against that module's declarations.
    const ModuleIndex& index = *sourceModules_[source];
    const auto named = index.symbols.find(v);
    if (named != index.symbols.end() && named->second.kind == NodeKind::Enum) return named->second.type;
    // The node's value holds only the brackets and the element type is its first child. "[]" means
    // a list, and any other bracketed value is an array whose size is the text between the
    // brackets, so "[4]" gives size 4.
    if (v.starts_with('[') && v.ends_with(']') && !typeNode.Children.empty()) {
        const Type* elem = typeOf(typeNode.Children[0], source);
        if (v == "[]") return table_.list(elem);
        return table_.array(std::stoll(std::string(v.substr(1, v.size() - 2))), elem);
    }
    // A map needs exactly two children, key then value; any other shape falls through to the named
    // and standard checks and usually ends as unknown.
    if (v == "map" && typeNode.Children.size() == 2) {
        return table_.map(typeOf(typeNode.Children[0], source), typeOf(typeNode.Children[1], source));
    }
    if (named != index.symbols.end() && named->second.kind == NodeKind::Struct) return named->second.type;
    // The connection and server handle are given as pointers to the standard type, while the
    // request and response are used by value.
    if (v == "postgres.Connection") return table_.pointer(table_.std("postgres", "Connection"));
    if (v == "http.ServerHandle") return table_.pointer(table_.std("http", "ServerHandle"));
    if (v == "http.Request") return table_.std("http", "Request");
    if (v == "http.Response") return table_.std("http", "Response");
    if (v == "float") return table_.basic(Kind::Float);
    return table_.unknown();
}

// What Go asks of a written type beyond its names: a map's key must be comparable.
void Checker::checkTypeNode(const Node& typeNode) {
    // Children are checked first, so a map nested inside a list or another map also has its key
    // checked.
    for (const Node& child : typeNode.Children) checkTypeNode(child);
    if (typeNode.Value.view() != "map" || typeNode.Children.size() != 2) return;
    const Type* key = typeOf(typeNode.Children[0], source_);
    // An unknown key is skipped, so this check adds no second error for a name that did not
    // resolve.
    if (key->kind == Kind::Unknown) return;
    // isComparable alone is not enough for records, whose fields must each be comparable too.
    if (!isComparable(key) || (key->kind == Kind::Record && !recordComparable(key))) {
        fail(typeNode, "tipo de chave de mapa não comparável: " + show(key));
    }
}

const Type* Checker::signature(const Node& fn, std::size_t source) {
    // The cache is keyed by the declaration node's address, so repeated calls for one function
    // return the same type pointer.
    if (auto cached = signatures_.find(&fn); cached != signatures_.end()) return cached->second;
    std::vector<const Type*> params;
    const Type* result = nullptr;
    for (const Node& child : fn.Children) {
        // Each parameter's and the result's type is its first child. If several results appear the
        // last one wins, and none leaves nullptr, meaning no return value.
        if (child.Kind == NodeKind::Param) params.push_back(typeOf(child.Children[0], source));
        if (child.Kind == NodeKind::Result) result = typeOf(child.Children[0], source);
    }
    const Type* type = table_.func(params, result, false);
    signatures_.emplace(&fn, type);
    return type;
}

const Type* Checker::recordType(const ModuleIndex& module, std::string_view name) {
    const auto* record = module.find(name, NodeKind::Struct);
    return record == nullptr ? table_.unknown() : record->type;
}

// Field types are resolved in the record's own declaring module through declSource. A field of the
// record's own type is skipped, which keeps a directly self-referencing record from recursing
// without end.
bool Checker::recordComparable(const Type* record) {
    const std::size_t source = record->declSource;
    for (const Node& child : record->decl->Children) {
        if (child.Kind != NodeKind::Field) continue;
        const Type* field = typeOf(child.Children[0], source);
        if (!isComparable(field)) return false;
        if (field->kind == Kind::Record && field != record && !recordComparable(field)) return false;
    }
    return true;
}

// Parses the Go type text of the standard API signatures; package names the package whose exported
// types bare names refer to.
const Type* Checker::goType(std::string_view text, const std::string& package) {
    if (text == "string") return table_.basic(Kind::String);
    if (text == "int") return table_.basic(Kind::Int);
    if (text == "int64") return table_.basic(Kind::Int64);
    if (text == "bool") return table_.basic(Kind::Bool);
    if (text == "any" || text == "interface{}") return table_.basic(Kind::Any);
    if (text == "float64") return table_.basic(Kind::Float);
    if (text == "byte" || text == "uint8") return table_.basic(Kind::Byte);
    if (text == "rune" || text == "int32") return table_.basic(Kind::Rune);
    if (text.starts_with("[]")) return table_.list(goType(text.substr(2), package));
    if (text.starts_with('*')) return table_.pointer(goType(text.substr(1), package));
    // The bracket after "map" is found by depth. For "map[string][]int" the closing bracket is at
    // 10, so the key is "string" and the value is "[]int".
    if (text.starts_with("map[")) {
        int depth = 0;
        for (std::size_t i = 3; i < text.size(); ++i) {
            if (text[i] == '[') ++depth;
            if (text[i] == ']' && --depth == 0) {
                return table_.map(goType(text.substr(4, i - 4), package), goType(text.substr(i + 1), package));
            }
        }
        return table_.unknown();
    }
    // The loop starts at the opening parenthesis, so the first step raises the depth to 1 and the
    // matching ")" brings it back to 0.
    if (text.starts_with("func(")) {
        int depth = 0;
        for (std::size_t i = 4; i < text.size(); ++i) {
            if (text[i] == '(') ++depth;
            if (text[i] == ')' && --depth == 0) {
                std::vector<const Type*> params;
                bool variadic = false;
                for (std::string_view p : splitTopLevel(text.substr(5, i - 5))) {
                    // Reset for each parameter, so only a "..." on the last parameter leaves the
                    // function variadic.
                    variadic = p.starts_with("...");
                    params.push_back(goType(variadic ? p.substr(3) : p, package));
                }
                std::string_view rest = text.substr(i + 1);
                while (rest.starts_with(' ')) rest.remove_prefix(1);
                if (rest.starts_with('(')) return table_.unknown();  // several results: no such value here
                return table_.func(params, rest.empty() ? nullptr : goType(rest, package), variadic);
            }
        }
        return table_.unknown();
    }
    // Only a bare capitalised name counts: "Request" becomes the package's Request type, while
    // "io.Reader" or a lowercase name is unknown.
    const bool exportedType = !text.empty() && text[0] >= 'A' && text[0] <= 'Z' &&
                              text.find_first_of(".[( ") == std::string_view::npos;
    if (exportedType) return table_.std(package, std::string(text));
    return table_.unknown();
}

const Type* Checker::stdFunction(const GoFunc& fn, const std::string& package) {
    // Functions with several results have no single type here, the same rule goType applies to
    // func types.
    if (fn.results.size() > 1) return table_.unknown();
    std::vector<const Type*> params;
    bool variadic = false;
    for (const std::string& p : fn.params) {
        // As in goType, only the last parameter decides variadic.
        variadic = p.starts_with("...");
        params.push_back(goType(variadic ? std::string_view(p).substr(3) : std::string_view(p), package));
    }
    return table_.func(params, fn.results.empty() ? nullptr : goType(fn.results[0], package), variadic);
}

// A module constant's value as Go sees it: untyped unless declared with a type. It is
// worked out where it is declared, away from the scopes of whatever uses it, and any
// error in it is reported where the constant itself is checked.
Value Checker::constantValue(const std::string& module, const Declaration& declaration) {
    // Constants are cached per module and name, so each is worked out once however many places use
    // it.
    const std::pair<std::string, std::string> key{module, std::string(declaredName(*declaration.node))};
    if (auto cached = constantCache_.find(key); cached != constantCache_.end()) return cached->second;
    Value unknown;
    unknown.type = table_.unknown();
    // A constant met again while it is still being worked out, as in a cycle, yields unknown for
    // that inner use instead of recursing.
    for (const auto& busy : constantsInProgress_) {
        if (busy == key) return unknown;
    }
    constantsInProgress_.push_back(key);
    // The user's scopes are swapped out and a fresh one opened, so none of the caller's locals can
    // be seen by the constant's expression.
    Scopes outer;
    std::swap(scopes_, outer);
    openScope();
    const std::size_t errors = errors_.size();
    const Node& node = *declaration.node;
    Value value = expr(node.Children.back());
    // With two children the first is the declared type and overrides the expression's type: "const
    // x int = 1" is Int, not untyped int.
    if (node.Children.size() == 2) value.type = typeOf(node.Children[0], declaration.source);
    // A constant is a plain value: it cannot be assigned to, is not a map element and is not a
    // call.
    value.addressable = false;
    value.mapIndex = false;
    value.call = false;
    errors_.resize(errors);
    std::swap(scopes_, outer);
    constantsInProgress_.pop_back();
    constantCache_.emplace(key, value);
    return value;
}

}  // namespace compiler::types
