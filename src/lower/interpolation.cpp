// Interpolated strings: the text is cut at each {name} placeholder; the pieces and
// the formatted variables are joined left to right onto an accumulator that starts
// as the empty string.
#include "lower/state.h"

#include "flow/flow.h"

namespace lower {
namespace {

bool nameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool nameChar(char c) { return nameStart(c) || (c >= '0' && c <= '9'); }

struct placeholder {
    std::size_t begin = 0;  // the "{"
    std::size_t end = 0;    // just past the "}"
    std::string name;
};

// The placeholders of `text`, leftmost first and without overlap.
std::vector<placeholder> placeholders(const std::string& text) {
    std::vector<placeholder> found;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '{' && at + 1 < text.size() && nameStart(text[at + 1])) {
            std::size_t stop = at + 2;
            while (stop < text.size() && nameChar(text[stop])) ++stop;
            if (stop < text.size() && text[stop] == '}') {
                found.push_back(placeholder{at, stop + 1, text.substr(at + 1, stop - at - 1)});
                at = stop + 1;
                continue;
            }
        }
        ++at;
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
