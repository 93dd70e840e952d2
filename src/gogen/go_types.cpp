// Types, declarations with a declared type, arrays initialised from lists, and list
// literals: the places where the translation itself compares types, because Go would
// report the mismatch in its own terms or accept it silently.
#include <charconv>
#include <cstdint>
#include <limits>

#include "gogen/emitter.h"
#include "gogen/go_names.h"
#include "support/text.h"

namespace compiler {
namespace {

// As Go's strconv.ParseInt(text, 10, 64) succeeding: an optional sign, then decimal
// digits only, within the 64-bit range.
bool parsesAsInt64(std::string_view text) noexcept {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    std::uint64_t value = 0;
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (limit - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

// The Go type names that need no declaration in the module.
std::string_view builtinType(std::string_view name) noexcept {
    if (name == "postgres.Connection") return "*postgres.Connection";
    if (name == "http.ServerHandle") return "*http.ServerHandle";
    if (name == "http.Request" || name == "http.Response") return name;
    if (name == "any" || name == "int" || name == "bool" || name == "float64" || name == "string") return name;
    if (name == "float") return "float64";
    return {};
}

}  // namespace

std::string_view literalType(const Node& node) noexcept {
    if (node.Kind != NodeKind::Literal) return {};
    const std::string_view value = node.Value;
    if (!value.empty() && value[0] == '"') return "string";
    if (value == "true" || value == "false") return "bool";
    if (value.find('.') != std::string::npos) return "float64";
    if (parsesAsInt64(value)) return "int";
    return {};
}

void emitter::genType(const Node& node) {
    const std::string_view name = node.Value;
    // Builtins such as int stay as written, which is also what every rule below would
    // write for them; checking them first spares the common case the lookups.
    const std::string_view builtin = builtinType(name);
    if (!builtin.empty() && builtin == name) {
        markLibraryType(name);
        out_ += name;
        return;
    }
    if (enumLengths_.mayHold(name.size()) && enumNames_.count(name) > 0) {
        writeName(name);
        return;
    }
    if (!name.empty() && name.front() == '[' && name.back() == ']') {  // [] or [N]
        out_ += name;
        gen(node.Children[0]);
        return;
    }
    if (name == "map") {
        out_ += "map[";
        gen(node.Children[0]);
        out_ += ']';
        gen(node.Children[1]);
        return;
    }
    if (isRecord(name)) {
        writeName(name);
        return;
    }
    if (builtin.empty()) fail(node, "tipo desconhecido: " + std::string(name));
    markLibraryType(name);
    out_ += builtin;
}

// A library type such as http.Request needs its package's import.
void emitter::markLibraryType(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot != std::string_view::npos) markImportUsed(name.substr(0, dot));
}

void emitter::genTypedDeclaration(const Node& node) {
    const std::string type = textOf(node.Children[0]);
    const Node& value = node.Children[1];
    // any holds every value, but Go has no constants of an interface type.
    if (type == "any" && node.Kind == NodeKind::Const) fail(node, "const não pode ter tipo any");
    const std::string_view literal = literalType(value);
    if (!literal.empty() && type != "any" && literal != type && !(type == "float64" && literal == "int")) {
        fail(node, "tipo incompatível: esperado " + withVeloraNames(type) + ", recebido " + std::string(literal));
    }
    const bool isArray = support::hasPrefix(type, "[") && !support::hasPrefix(type, "[]");
    if (isArray && value.Kind == NodeKind::List) {
        if (node.Kind == NodeKind::Const) fail(node, "array não pode ser const");
        genArrayDeclaration(node, type, value);
        return;
    }
    out_ += node.Kind == NodeKind::Const ? "const " : "var ";
    writeName(node.Value);
    out_ += ' ';
    out_ += type;
    out_ += " = ";
    // A list or map literal takes the declared type, which Go would not convert it to:
    // []any, []float64 and map[string]int are not the types the literal alone gives.
    if (value.Kind == NodeKind::List && support::hasPrefix(type, "[]")) {
        genList(value, type);
    } else if (value.Kind == NodeKind::Map && support::hasPrefix(type, "map[")) {
        out_ += type;
        out_ += '{';
        genJoined(value.Children, 0, value.Children.size(), ", ");
        out_ += '}';
    } else {
        gen(value);
    }
}

// `type` is [N]E. The list must hold exactly N literals of type E (any value when E is
// any); they are written one by one, without the list-literal rules.
void emitter::genArrayDeclaration(const Node& node, const std::string& type, const Node& list) {
    const std::size_t close = type.find(']');
    std::size_t length = 0;
    std::from_chars(type.data() + 1, type.data() + close, length);
    const std::string_view element = std::string_view(type).substr(close + 1);
    if (list.Children.size() != length) fail(node, "quantidade de elementos do array incompatível");
    for (const Node& item : list.Children) {
        if (element != "any" && literalType(item) != element) fail(item, "tipo de elemento incompatível");
    }
    out_ += "var ";
    writeName(node.Value);
    out_ += ' ';
    out_ += type;
    out_ += " = ";
    out_ += type;
    out_ += '{';
    genJoined(list.Children, 0, list.Children.size(), ", ");
    out_ += '}';
}

// A list literal takes its Go element type from its literals, which must all agree;
// `declared`, when not empty, is the slice type written instead.
void emitter::genList(const Node& node, std::string_view declared) {
    const NodeList& items = node.Children;
    if (items.empty()) fail(node, "lista vazia não suportada; informe valores");
    std::string_view element;
    for (const Node& item : items) {
        const std::string_view type = literalType(item);
        if (type.empty()) fail(item, "lista requer literais do mesmo tipo nesta versão");
        if (element.empty()) {
            element = type;
        } else if (type != element) {
            fail(item, "lista com tipos diferentes");
        }
    }
    if (declared.empty()) {
        out_ += "[]";
        out_ += element;
    } else {
        out_ += declared;
    }
    out_ += '{';
    genJoined(items, 0, items.size(), ", ");
    out_ += '}';
}

}  // namespace compiler
