// The Go types of the built-in flow types.
#include <string>

#include "flow/flow.h"

namespace flow {

std::string goType(std::string_view type) {
    if (type == "int" || type == "bool" || type == "string" || type == "any") return std::string(type);
    if (type == "float") return "float64";
    if (type == "map") return "map[string]any";
    const std::string element = Element(type);
    if (element.empty()) return {};  // records and enums are named by the emitter
    if (type.starts_with("[]")) return "[]" + goType(element);
    return "[" + std::to_string(ArraySize(type)) + "]" + goType(element);
}

}  // namespace flow
