/*
 * Matches the `module` and `import` header lines and checks one part of a module name, each with a
 * single left-to-right scan. Both line matchers share one template; they differ only in which
 * characters may follow the name's lower-case first letter. The returned name is a view into the
 * given line, so it lives only as long as that line's storage.
 */
#include "syntax/header_patterns.h"

namespace compiler {
namespace {

bool isPatternSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isNameChar(char c) { return isLower(c) || (c >= '0' && c <= '9') || c == '_'; }

// keyword, white space, a name whose first character is a lower-case letter and
// whose others satisfy `more`, optional white space, end of line.
template <typename More>
std::optional<std::string_view> matchKeywordLine(std::string_view line, std::string_view keyword,
                                                 More more) {
    std::size_t i = 0;
    while (i < line.size() && isPatternSpace(line[i])) ++i;
    // Here `i` never exceeds the line size, so `substr` clamps instead of throwing, and a line
    // shorter than the keyword just compares unequal.
    if (line.substr(i, keyword.size()) != keyword) return std::nullopt;
    i += keyword.size();
    const std::size_t gap = i;
    while (i < line.size() && isPatternSpace(line[i])) ++i;
    // Requiring `i != gap` makes at least one space mandatory, so "modulex" fails while "module
    // abc " yields "abc".
    if (i == gap || i == line.size() || !isLower(line[i])) return std::nullopt;
    const std::size_t start = i++;
    while (i < line.size() && more(line[i])) ++i;
    // The name ends before any trailing white space is skipped, so trailing spaces never become
    // part of the returned name.
    const std::size_t end = i;
    while (i < line.size() && isPatternSpace(line[i])) ++i;
    // Any other character after the name rejects the whole line, e.g. "module a-b".
    if (i != line.size()) return std::nullopt;
    return line.substr(start, end - start);
}

}  // namespace

std::optional<std::string_view> matchModuleHeader(std::string_view line) noexcept {
    return matchKeywordLine(line, "module", isNameChar);
}

std::optional<std::string_view> matchImportLine(std::string_view line) noexcept {
    return matchKeywordLine(line, "import", [](char c) { return isNameChar(c) || c == '.'; });
}

bool isModulePart(std::string_view part) noexcept {
    // An empty part, as from two dots in a row, fails here.
    if (part.empty() || !isLower(part[0])) return false;
    for (char c : part) {
        if (!isNameChar(c)) return false;
    }
    return true;
}

}  // namespace compiler
