// Interpolated strings: the text is cut at each {name} placeholder; the pieces and
// the formatted variables are joined left to right onto an accumulator that starts
// as the empty string.
#include "lower/state.h"

#include "flow/flow.h"
#include "syntax/placeholders.h"

namespace lower {
namespace {

struct placeholder {
    std::size_t begin = 0;  // the "{"
    std::size_t end = 0;    // just past the "}"
    std::string name;
};

// The placeholders of `text`, leftmost first and without overlap; names follow the
// lexer's identifier rule, as in the Go translation.
std::vector<placeholder> placeholders(const std::string& text) {
    std::vector<placeholder> found;
    for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
        const std::size_t length = compiler::placeholderAt(text, at);
        if (length == 0) continue;
        found.push_back(placeholder{at, at + length, text.substr(at + 1, length - 2)});
        at += length - 1;
    }
    return found;
}

}  // namespace

binding cfgLower::interpolation(const Node& node) {
    std::string text;
    if (!flow::unquote(node.Value, text)) fail(node, "interpolação inválida");
    binding accumulator = emitInto(node, "const", "string", {}, "\"\"");
    std::size_t last = 0;
    for (const placeholder& part : placeholders(text)) {
        const binding piece = emitInto(node, "const", "string", {}, flow::quoted(text.substr(last, part.begin - last)));
        accumulator = binary(node, accumulator, "+", piece);
        const binding* variable = lookup(part.name);
        if (variable == nullptr) fail(node, "nome não declarado");
        const binding formatted = emitInto(node, "format", "string", {variable->id});
        accumulator = binary(node, accumulator, "+", formatted);
        last = part.end;
    }
    const binding rest = emitInto(node, "const", "string", {}, flow::quoted(text.substr(last)));
    return binary(node, accumulator, "+", rest);
}

}  // namespace lower
