// List and map literals. Lists hold literals of one scalar type; maps have string
// literal keys, each once, and values of any type.
#include "lower/state.h"

#include <set>

#include "flow/flow.h"

namespace lower {

// Every item is checked for literal kind before any is lowered, so a non-literal fails before any
// const is emitted.
binding cfgLower::listLiteral(const Node& node) {
    if (node.Children.empty()) fail(node, "lista vazia");
    for (const Node& item : node.Children) {
        if (item.Kind != NodeKind::Literal) fail(item, "lista requer literais");
    }
    std::vector<std::int64_t> elements;
    flow::Type element;
    for (const Node& item : node.Children) {
        const binding lowered = expr(item);
        // The first item fixes the element type. For example, `[1, 2.0]` gives int and then float,
        // and fails as heterogeneous.
        if (elements.empty()) element = lowered.t;
        if (lowered.t != element) fail(item, "lista heterogênea");
        elements.push_back(lowered.id);
    }
    return emitInto(node, "list", "[]" + element, elements);
}

// Pairs are flattened into one operand list, key then value, so `{"a": 1, "b": 2}` gives a, 1, b,
// 2. The result type is plain "map" whatever the value types.
binding cfgLower::mapLiteral(const Node& node) {
    std::set<std::string> keys;
    std::vector<std::int64_t> pairs;
    for (const Node& pair : node.Children) {
        const Node& key = child(pair, 0);
        if (key.Kind != NodeKind::Literal || !key.Value.view().starts_with("\"")) fail(key, "mapa requer chave string literal");
        std::string text;
        // Duplicates are compared on the unquoted text, so two spellings of the same string count
        // as one key.
        if (!flow::unquote(key.Value, text) || !keys.insert(text).second) fail(key, "chave inválida ou duplicada");
        pairs.push_back(expr(key).id);
        pairs.push_back(expr(child(pair, 1)).id);
    }
    return emitInto(node, "map", "map", pairs);
}

}  // namespace lower
