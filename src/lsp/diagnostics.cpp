/*
 * Turns analysis findings into the protocol's Diagnostic objects. findingRange chooses the span to
 * mark. With a line and a column, it marks the token there, or the rest of the line for W001 and
 * W002. Otherwise it marks the name the message ends with after ": " when the line holds it as a
 * whole name, else the line's trimmed text. Positions come from the file's LineIndex over its
 * analysed text.
 */
#include "lsp/diagnostics.h"

#include <algorithm>

#include "support/text.h"
#include "support/unicode.h"
#include "support/utf8.h"

namespace lsp {
namespace {

// The bytes of the token that starts at `at` of `line`.
std::size_t tokenLength(std::string_view line, std::size_t at) {
    const std::string_view rest = line.substr(at);
    if (rest.empty()) return 0;
    if (const std::size_t name = support::identifierLength(rest); name > 0) {
        // f"..." is one token: the string after the f.
        if (name == 1 && rest[0] == 'f' && rest.size() > 1 && rest[1] == '"') return 1 + tokenLength(line, at + 1);
        return name;
    }
    // A number runs over digits, letters, dots and underscores, so "1.5e3" is 5 bytes.
    if (rest[0] >= '0' && rest[0] <= '9') {
        std::size_t n = 0;
        while (n < rest.size() && ((rest[n] >= '0' && rest[n] <= '9') || rest[n] == '.' || rest[n] == '_' ||
                                   (rest[n] >= 'a' && rest[n] <= 'z') || (rest[n] >= 'A' && rest[n] <= 'Z'))) {
            ++n;
        }
        return n;
    }
    if (rest[0] == '"') {
        // Backslash escapes are skipped, so \" does not end the string. An unterminated string
        // takes the rest of the line.
        for (std::size_t n = 1; n < rest.size(); ++n) {
            if (rest[n] == '\\') {
                ++n;
            } else if (rest[n] == '"') {
                return n + 1;
            }
        }
        return rest.size();
    }
    // Otherwise one character's bytes, at least 1, so even an undecodable byte is marked.
    return static_cast<std::size_t>(std::max(support::decodeRune(rest).width, 1));
}

// Whether the character that ends at byte `at` of `line` can be part of a name.
bool namePartBefore(std::string_view line, std::size_t at) {
    if (at == 0) return false;
    std::size_t start = at - 1;
    while (start > 0 && at - start < 4 && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80) --start;
    return support::isIdentifierPart(support::decodeRune(line, start).rune);
}

// Where `name` stands in `line` as a whole name, or npos.
std::size_t findName(std::string_view line, std::string_view name) {
    if (name.empty()) return std::string_view::npos;
    // Tries each occurrence in turn and accepts one that follows no name character and where the
    // name there has exactly name's length. In "subtotal total", "total" is found at the second
    // word.
    for (std::size_t at = line.find(name); at != std::string_view::npos; at = line.find(name, at + 1)) {
        if (!namePartBefore(line, at) && support::identifierLength(line.substr(at)) == name.size()) return at;
    }
    return std::string_view::npos;
}

}  // namespace

nlohmann::json positionJson(const Position& position) {
    return {{"line", position.line}, {"character", position.character}};
}

nlohmann::json rangeJson(const Range& range) {
    return {{"start", positionJson(range.start)}, {"end", positionJson(range.end)}};
}

Range findingRange(const ProgramFile& file, const Finding& finding) {
    const LineIndex& lines = file.lines();
    // Lines of 0 or less go to the first line, and those past the end go to the last.
    const std::size_t lineNumber =
        std::min(static_cast<std::size_t>(std::max(finding.line, 1) - 1), lines.lineCount() - 1);
    const std::string_view line = lines.line(lineNumber);
    const std::size_t lineStart = lines.lineStart(lineNumber);
    // Columns count from after a byte-order mark.
    const std::size_t mark = lineNumber == 0 && support::hasPrefix(line, "\xEF\xBB\xBF") ? 3 : 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    // Both line and column must be positive. The column counts characters after the mark and is
    // turned into a byte.
    if (finding.column > 0 && finding.line > 0) {
        begin = mark + byteOfColumn(line.substr(mark), finding.column);
        end = begin + (finding.code == "W002" || finding.code == "W001" ? line.size() - begin : tokenLength(line, begin));
    } else {
        // For example, a message ending in ": total" marks "total" when the line holds it as a
        // whole name. A tail that is not one identifier falls through.
        const std::size_t colon = finding.message.rfind(": ");
        const std::string_view named =
            colon == std::string::npos ? std::string_view() : std::string_view(finding.message).substr(colon + 2);
        const std::size_t at = findName(line, named);
        if (at != std::string_view::npos && support::identifierLength(named) == named.size()) {
            begin = at;
            end = at + named.size();
        } else {
            // A blank line gives an empty range at the line's start, after any mark.
            const std::string_view trimmed = support::trimSpace(line.substr(mark));
            begin = trimmed.empty() ? mark : static_cast<std::size_t>(trimmed.data() - line.data());
            end = begin + trimmed.size();
        }
    }
    return {lines.position(lineStart + begin), lines.position(lineStart + end)};
}

nlohmann::json diagnosticJson(const ProgramFile& file, const Finding& finding) {
    return {{"range", rangeJson(findingRange(file, finding))},
            {"severity", finding.severity},
            {"code", finding.code},
            {"source", "velora"},
            {"message", finding.message}};
}

}  // namespace lsp
