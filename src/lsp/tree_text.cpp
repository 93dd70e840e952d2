/*
 * Finds where the parts of a declaration stand in a source's Body text. nameSlice returns a node's
 * name as a slice of Body. It takes the node's Value when that already points into Body, and
 * otherwise rescans the node's line for a function whose Value the passes rewrote. nameOffset
 * turns that slice into a byte offset, which declarationStart, declarationEnd and signatureText
 * use as the anchor for walking outward through the text. parameterTexts splits a heading that
 * signatureText made, while typeText builds a type's written form from the type node tree alone.
 */
#include "lsp/tree_text.h"

#include <algorithm>

#include "support/unicode.h"

namespace lsp {

using compiler::Node;
using compiler::NodeKind;

namespace {

// Prefix of the names given to specialised generic functions; nameSlice strips it and expects the
// source name followed by '_' right after it.
constexpr std::string_view kGenericPrefix = "__vr_generic_";

// True when `at` points into body or exactly at its end; a null pointer or an empty body never
// counts.
bool inside(std::string_view body, const char* at) {
    return at != nullptr && !body.empty() && at >= body.data() && at <= body.data() + body.size();
}

}  // namespace

std::optional<std::string_view> nameSlice(const compiler::Source& source, const Node& node) {
    const std::string_view body = source.Body.view();
    const std::string_view value = node.Value.view();
    // Value lies wholly inside Body only when it is a slice of the source text and not a string
    // the passes built, and then it already is the name.
    if (inside(body, value.data()) && value.data() + value.size() <= body.data() + body.size()) return value;
    // Only functions get the line rescan; any other node whose Value lies outside Body has no
    // position to report.
    if (node.Kind != NodeKind::Fn) return std::nullopt;
    const bool generic = value.starts_with(kGenericPrefix);
    // Function Values that neither carry the generic prefix nor start with "pub " are not
    // recognised.
    if (!generic && !value.starts_with("pub ")) return std::nullopt;
    std::size_t lineStart = 0;
    for (int line = 1; line < node.Line; ++line) {
        lineStart = body.find('\n', lineStart);
        if (lineStart == std::string_view::npos) return std::nullopt;
        ++lineStart;
    }
    // On the last line find returns npos, so the length is huge and substr simply takes the rest
    // of Body.
    const std::string_view line = body.substr(lineStart, body.find('\n', lineStart) - lineStart);
    // Every "fn" on the line is tried in turn, each search resuming two bytes after the previous
    // hit, because the first one found need not be the declaration's keyword.
    for (std::size_t fn = line.find("fn"); fn != std::string_view::npos; fn = line.find("fn", fn + 2)) {
        std::size_t at = fn + 2;
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        const std::string_view name = line.substr(at, support::identifierLength(line.substr(at)));
        // An "fn" with no identifier after it, for instance at the end of the line, gives an empty
        // name and is skipped.
        if (name.empty()) continue;
        if (generic) {
            // "__vr_generic_" + name + "_" + type argument, written before "[".
            const std::string_view rest = value.substr(kGenericPrefix.size());
            std::size_t after = at + name.size();
            while (after < line.size() && line[after] == ' ') ++after;
            // Example: the Value "__vr_generic_max_int" gives rest "max_int", and the line "fn max
            // [T](a: T)" yields name "max". rest starts with "max" followed by '_', and the first
            // non-space after the name is '[', so "max" is returned; without a '[' the same name
            // is not accepted.
            if (rest.starts_with(name) && rest.size() > name.size() && rest[name.size()] == '_' &&
                after < line.size() && line[after] == '[') {
                return name;
            }
        } else if (name == compiler::declaredName(node)) {
            return name;
        }
    }
    // No "fn" on the line gave a matching name.
    return std::nullopt;
}

std::optional<std::size_t> nameOffset(const compiler::Source& source, const Node& node) {
    const std::optional<std::string_view> name = nameSlice(source, node);
    if (!name) return std::nullopt;
    // nameSlice only returns slices of Body (Value inside it, or a piece of a line cut from it),
    // so this pointer difference is a byte offset into Body.
    return static_cast<std::size_t>(name->data() - source.Body.data());
}

std::size_t declarationEnd(std::string_view body, std::size_t nameOffset) {
    // depth counts the ( and [ not yet closed, so a newline inside a multi-line parameter list
    // does not end the declaration.
    int depth = 0;
    for (std::size_t i = nameOffset; i < body.size(); ++i) {
        const char c = body[i];
        // A string ends at its closing quote or at the line's end, and a backslash skips the next
        // byte so \" does not close it; the loop leaves i on the closing quote, which the outer
        // ++i steps past.
        if (c == '"') {
            for (++i; i < body.size() && body[i] != '"' && body[i] != '\n'; ++i) {
                if (body[i] == '\\') ++i;
            }
        } else if (c == '/' && i + 1 < body.size() && body[i + 1] == '/') {
            // Jumps to the byte before the comment's newline so the loop's ++i lands on that
            // newline and handles it as a line end; with no newline, npos is clamped to size and i
            // becomes size - 1, which ends the loop.
            i = std::min(body.find('\n', i), body.size()) - 1;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            --depth;
        } else if (c == '\n' && depth <= 0) {
            return i;
        } else if (c == '{' && depth <= 0) {
            int braces = 0;
            for (; i < body.size(); ++i) {
                const char d = body[i];
                if (d == '"') {
                    for (++i; i < body.size() && body[i] != '"' && body[i] != '\n'; ++i) {
                        if (body[i] == '\\') ++i;
                    }
                } else if (d == '/' && i + 1 < body.size() && body[i + 1] == '/') {
                    i = std::min(body.find('\n', i), body.size()) - 1;
                } else if (d == '{') {
                    ++braces;
                } else if (d == '}' && --braces == 0) {
                    return i + 1;
                }
            }
            // A body whose braces never balance runs to the end of Body.
            return body.size();
        }
    }
    return body.size();
}

std::size_t declarationStart(std::string_view body, std::size_t nameOffset) {
    std::size_t start = nameOffset;
    while (start > 0 && body[start - 1] != '\n') --start;
    while (start < nameOffset && (body[start] == ' ' || body[start] == '\t')) ++start;
    return start;
}

std::string signatureText(std::string_view body, std::size_t nameOffset) {
    // From "fn" before the name to the brace that opens the body.
    const std::size_t lineStart = body.rfind('\n', nameOffset == 0 ? 0 : nameOffset - 1);
    const std::size_t from = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    std::size_t start = body.rfind("fn", nameOffset);
    // The last "fn" at or before the name is used only when it lies on the name's line, otherwise
    // the heading starts at the name itself.
    if (start == std::string_view::npos || start < from) start = nameOffset;
    std::string out;
    int depth = 0;
    bool space = false;
    bool closed = false;  // the parameter list is behind
    // White space is never copied directly: `space` marks a pending gap, written as one ' ' before
    // the next kept character unless out is empty or ends with an opening bracket.
    for (std::size_t i = start; i < body.size(); ++i) {
        const char c = body[i];
        // Stops at a brace outside brackets, or at a line end once the parameter list has closed,
        // so a multi-line parameter list is joined onto one line and the rest of the closing line
        // is kept.
        if (depth <= 0 && (c == '{' || (c == '\n' && closed))) break;
        if (c == '/' && i + 1 < body.size() && body[i + 1] == '/') {
            // The same jump as in declarationEnd, with the comment counting as a gap.
            i = std::min(body.find('\n', i), body.size()) - 1;
            space = true;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = true;
            continue;
        }
        if (c == ')' || c == ']') {
            // No space before a closing bracket, and no comma left before it.
            while (!out.empty() && (out.back() == ',' || out.back() == ' ')) out.pop_back();
            space = false;
        }
        if (space && !out.empty() && out.back() != '(' && out.back() != '[') out += ' ';
        space = false;
        out += c;
        if (c == '(' || c == '[') ++depth;
        if (c == ')' || c == ']') {
            --depth;
            // Only the ')' that brings depth back to zero closes the parameter list; closing the
            // '[' of a type parameter list does not.
            if (c == ')' && depth == 0) closed = true;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::vector<std::string> parameterTexts(std::string_view signature) {
    std::vector<std::string> params;
    // Splits at the commas directly inside the first '(' and stops at the bracket that closes it,
    // so "fn f(a: int, m: map[string]int)" gives "a: int" and "m: map[string]int".
    const std::size_t open = signature.find('(');
    if (open == std::string_view::npos) return params;
    int depth = 0;
    std::string current;
    for (std::size_t i = open + 1; i < signature.size(); ++i) {
        const char c = signature[i];
        if (c == '(' || c == '[') ++depth;
        // Post-decrement: the test sees the depth before the close, so only the list's own closer
        // at depth zero ends the loop, and nested closers just lower depth.
        if ((c == ')' || c == ']') && depth-- == 0) break;
        if (c == ',' && depth == 0) {
            params.push_back(current);
            current.clear();
            continue;
        }
        // Drops the single space that signatureText leaves after each comma.
        if (current.empty() && c == ' ') continue;
        current += c;
    }
    // "()" gives no entries, and since signatureText drops a trailing comma, no empty last entry
    // appears.
    if (!current.empty()) params.push_back(current);
    return params;
}

std::string typeText(const Node& type) {
    const std::string_view value = type.Value.view();
    // Example: a "map" node with children string and int gives "map[string]int", and a "[3]" node
    // with child float gives "[3]float"; other nodes with children print as Value[arg, arg].
    if (value == "map" && type.Children.size() == 2) {
        return "map[" + typeText(type.Children[0]) + "]" + typeText(type.Children[1]);
    }
    if (value.starts_with("[") && type.Children.size() == 1) return std::string(value) + typeText(type.Children[0]);
    if (type.Children.empty()) return std::string(value);
    std::string out(value);
    out += '[';
    for (std::size_t i = 0; i < type.Children.size(); ++i) {
        if (i > 0) out += ", ";
        out += typeText(type.Children[i]);
    }
    return out + "]";
}

// Scans in child order, and the pointer points into node.Children, so it stays valid only while
// that vector is unchanged.
const Node* childOfKind(const Node& node, NodeKind kind) {
    for (const Node& child : node.Children) {
        if (child.Kind == kind) return &child;
    }
    return nullptr;
}

}  // namespace lsp
