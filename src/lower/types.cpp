// Flow type notation of the type nodes the lowering accepts.
#include "flow/flow.h"
#include "lower/state.h"

namespace lower {

flow::Type cfgType(const Node& node) {
    const std::string_view value = node.Value;
    // A fixed-size array is the bracket text followed by its element's notation, kept only when
    // flow::ArraySize gives a positive size; otherwise no later case matches and the result is "".
    if (value.starts_with("[") && value != "[]" && node.Children.size() == 1) {
        flow::Type array = std::string(value) + cfgType(node.Children[0]);
        if (flow::ArraySize(array) > 0) return array;
    }
    if (value == "[]") {
        if (node.Children.size() != 1) return "";
        const flow::Type element = cfgType(node.Children[0]);
        // Slices take scalar elements only, as judged by flow::isScalar; any other element gives
        // "".
        return flow::isScalar(element) ? "[]" + element : "";
    }
    if (value == "any" || value == "int" || value == "bool" || value == "string") return std::string(value);
    // Both spellings become "float".
    if (value == "float" || value == "float64") return "float";
    if (value == "map") {
        // map is accepted only as a map from string to any.
        if (node.Children.size() == 2 && node.Children[0].Value == "string" && node.Children[1].Value == "any") {
            return "map";
        }
    }
    return "";
}

}  // namespace lower
