// A compact picture of a syntax tree for exact comparisons in tests: kind, "=value"
// when there is one, "@line" when it differs from 1, and the children in parentheses.
#pragma once

#include <string>

#include "syntax/node.h"

namespace testing_support {

inline std::string treeShape(const compiler::Node& node) {
    std::string out(compiler::kindName(node.Kind));
    if (!node.Value.empty()) out += "=" + node.Value;
    if (node.Line != 1) out += "@" + std::to_string(node.Line);
    if (!node.Children.empty()) {
        out += "(";
        for (std::size_t i = 0; i < node.Children.size(); ++i) {
            if (i > 0) out += " ";
            out += treeShape(node.Children[i]);
        }
        out += ")";
    }
    return out;
}

}  // namespace testing_support
