#include "check/generics_tables.h"

#include "support/error.h"

namespace compiler::generics {

std::string qualified(std::string_view module, std::string_view name) {
    std::string key(module);
    key += '.';
    key += name;
    return key;
}

std::string_view declaredName(const Node& statement) {
    constexpr std::string_view pub = "pub ";
    std::string_view name = statement.Value;
    if (name.substr(0, pub.size()) == pub) name.remove_prefix(pub.size());
    return name;
}

bool isGenericFunction(const Node& statement) {
    return statement.Kind == NodeKind::Fn && !statement.Children.empty() &&
           statement.Children.front().Kind == NodeKind::Generic;
}

bool isScalarTypeName(std::string_view name) {
    return name == "int" || name == "float" || name == "bool" || name == "string";
}

std::string typeKey(const Node& type) {
    std::string key = type.Value == "float64" ? std::string("float") : type.Value.str();
    for (const Node& child : type.Children) {
        key += '[';
        key += typeKey(child);
        key += ']';
    }
    return key;
}

std::string signatureKey(const Node& signatureOrMethod) {
    std::string key;
    for (const Node& child : signatureOrMethod.Children) {
        if (child.Kind != NodeKind::Param && child.Kind != NodeKind::Result) continue;
        if (!key.empty()) key += ',';
        key += kindName(child.Kind);
        key += ':';
        if (!child.Children.empty()) key += typeKey(child.Children.front());
    }
    return key;
}

std::string methodEntry(std::string_view name, std::string_view signature) {
    std::string entry(name);
    entry += '(';
    entry += signature;
    return entry;
}

void fail(const Source& source, int line, std::string_view message) {
    std::string text = source.Path;
    text += ':';
    text += std::to_string(line);
    text += ": E003 generic: ";
    text += message;
    throw support::Error(text);
}

}  // namespace compiler::generics
