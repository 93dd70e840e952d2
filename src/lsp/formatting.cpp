// textDocument/formatting: the layout of `velora fmt`, as the edits that turn the
// document's text into it.
#include <algorithm>
#include <vector>

#include "lsp/diagnostics.h"
#include "lsp/requests.h"
#include "support/error.h"
#include "syntax/formatter.h"
#include "syntax/header_patterns.h"
#include "syntax/parser.h"
#include "syntax/tree_arena.h"

namespace lsp {
namespace {

// The lines of a text with their line ends; the piece after the last line feed too.
std::vector<std::string_view> lineSegments(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end + 1 - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// Whether the text parses, header lines aside (they are blanked, as reading a source
// file does): a document in the middle of an edit is not reformatted under the user.
bool parses(std::string_view text) {
    std::string body;
    body.reserve(text.size());
    for (std::string_view line : lineSegments(text)) {
        const std::string_view content = line.substr(0, line.find("//"));
        const bool header = compiler::matchModuleHeader(content).has_value() ||
                            compiler::matchImportLine(content).has_value();
        if (!header) body += line;
        else if (line.ends_with('\n')) body += '\n';
    }
    compiler::TreeArena arena;
    const compiler::TreeArenaScope scope(arena);
    try {
        compiler::Parse(body);
        return true;
    } catch (const support::Error&) {
        return false;
    }
}

}  // namespace

nlohmann::json formatting(Context& context, const nlohmann::json& params) {
    const std::string path = documentPath(params);
    const std::string text = documentText(context, path);
    if (!parses(text)) return nlohmann::json::array();  // a text that does not parse is left as it is
    std::string formatted;
    try {
        formatted = compiler::FormatIndent(text);
    } catch (const support::Error&) {
        return nlohmann::json::array();  // a text the formatter refuses is left as it is
    }
    if (formatted == text) return nlohmann::json::array();
    // One edit over the lines that differ, compared with their line ends: the lines
    // before and after keep their place (and the editor its marks there).
    const std::vector<std::string_view> old = lineSegments(text);
    const std::vector<std::string_view> now = lineSegments(formatted);
    std::size_t head = 0;
    while (head < old.size() && head < now.size() && old[head] == now[head]) ++head;
    std::size_t tail = 0;
    while (tail < std::min(old.size(), now.size()) - head &&
           old[old.size() - 1 - tail] == now[now.size() - 1 - tail]) {
        ++tail;
    }
    const auto offset = [](const std::string& whole, const std::vector<std::string_view>& lines, std::size_t i) {
        return i < lines.size() ? static_cast<std::size_t>(lines[i].data() - whole.data()) : whole.size();
    };
    const std::size_t oldStart = offset(text, old, head);
    const std::size_t oldEnd = offset(text, old, old.size() - tail);
    const std::size_t newStart = offset(formatted, now, head);
    const std::size_t newEnd = offset(formatted, now, now.size() - tail);
    const LineIndex lines(text);
    const Range range{lines.position(oldStart), lines.position(oldEnd)};
    return nlohmann::json::array(
        {{{"range", rangeJson(range)}, {"newText", formatted.substr(newStart, newEnd - newStart)}}});
}

}  // namespace lsp
