/*
 * Implements the PATH matching rule for both hosts. An entry is first stripped of its decoration,
 * then its variables are expanded by the host's rule, and the result is compared with each
 * removal-set member; members are only stripped, never expanded. rewritePathValue splits a PATH
 * value at the host's separator, drops blank and matching entries, and joins the rest, in their
 * original text, after `first`. pathValueHolds compares raw entries with a folder and does no
 * normalization or expansion.
 */
#include "setup/path_removal.h"

#include "support/text.h"
#include "support/unicode.h"

namespace setup {
namespace {

char listSeparator(PathHost host) { return host == PathHost::Windows ? ';' : ':'; }

bool isSeparator(char c, PathHost host) { return c == '/' || (host == PathHost::Windows && c == '\\'); }

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string expandWindows(std::string_view text, const VariableLookup& lookup) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // A % with no later %, or with another % right after it, is copied alone. The next % then
        // gets its own chance to open a name, so "%%" is not an escape.
        const std::size_t close = text[i] == '%' ? text.find('%', i + 1) : std::string_view::npos;
        if (close == std::string_view::npos || close == i + 1) {
            out += text[i++];
            continue;
        }
        // The name lies between the two %s. For "a%HOME%b" with HOME set to /h, i=1 and close=6,
        // so the name is "HOME" and the output is "a/h" followed by "b".
        if (const auto value = lookup(text.substr(i + 1, close - i - 1))) {
            out += *value;
            i = close + 1;
        } else {
            // Windows leaves an unknown name with its first % and goes on from the second.
            out += text.substr(i, close - i);
            i = close;
        }
    }
    return out;
}

std::string expandUnix(std::string_view text, const VariableLookup& lookup) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // A backslash copies the character after it and skips both. A backslash at the very end
        // falls to the last branch and stays as written.
        if (c == '\\' && i + 1 < text.size()) {
            out += text[i + 1];
            i += 2;
        } else if (c == '$' && i + 1 < text.size() && text[i + 1] == '{' && text.find('}', i) != std::string_view::npos) {
            const std::size_t close = text.find('}', i);
            out += lookup(text.substr(i + 2, close - i - 2)).value_or("");
            i = close + 1;
        } else if (c == '$' && i + 1 < text.size() && isNameChar(text[i + 1])) {
            std::size_t end = i + 1;
            while (end < text.size() && isNameChar(text[end])) ++end;
            out += lookup(text.substr(i + 1, end - i - 1)).value_or("");
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

bool samePath(std::string_view a, std::string_view b, PathHost host) {
    return host == PathHost::Windows ? support::equalFold(a, b) : a == b;
}

// Trimmed, without surrounding double quotes and one trailing separator.
std::string_view withoutDecoration(std::string_view entry, PathHost host) {
    std::string_view text = support::trimSpace(entry);
    while (!text.empty() && text.front() == '"') text.remove_prefix(1);
    while (!text.empty() && text.back() == '"') text.remove_suffix(1);
    // The size check keeps "/" as the root. Only one separator is removed, so "a//" is compared as
    // "a/".
    if (text.size() > 1 && isSeparator(text.back(), host)) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string expandVariables(std::string_view text, PathHost host, const VariableLookup& lookup) {
    return host == PathHost::Windows ? expandWindows(text, lookup) : expandUnix(text, lookup);
}

// Decoration is stripped before expansion, so a quote or trailing separator that comes from a
// variable's value is kept.
std::string comparableEntry(std::string_view entry, PathHost host, const VariableLookup& lookup) {
    return expandVariables(withoutDecoration(entry, host), host, lookup);
}

bool inRemovalSet(std::string_view entry, const std::vector<std::string>& removalSet, PathHost host,
                  const VariableLookup& lookup) {
    const std::string comparable = comparableEntry(entry, host, lookup);
    for (const std::string& member : removalSet) {
        // Members are stripped but not expanded, so a member that contains a variable only matches
        // an entry whose expansion is that same literal text.
        if (samePath(comparable, withoutDecoration(member, host), host)) return true;
    }
    return false;
}

std::string rewritePathValue(std::string_view pathValue, const std::vector<std::string>& removalSet,
                             const std::string& first, PathHost host, const VariableLookup& lookup) {
    std::vector<std::string_view> kept;
    for (std::string_view entry : support::split(pathValue, listSeparator(host))) {
        // Blankness is judged on trimmed text, but kept entries keep their spaces and quotes
        // exactly.
        if (support::trimSpace(entry).empty() || inRemovalSet(entry, removalSet, host, lookup)) continue;
        kept.push_back(entry);
    }
    std::string out = first;
    for (std::string_view entry : kept) {
        // The separator goes only between items. For example, on Windows "A;;B" with {"B"} removed
        // and first "N" gives "N;A", and with an empty first and nothing kept the result is "".
        if (!out.empty()) out += listSeparator(host);
        out += entry;
    }
    return out;
}

bool pathValueHolds(std::string_view pathValue, const std::string& folder, PathHost host) {
    // Unlike inRemovalSet, entries are compared as written, with no trimming, quote or separator
    // stripping, or variable expansion.
    for (std::string_view entry : support::split(pathValue, listSeparator(host))) {
        if (samePath(entry, folder, host)) return true;
    }
    return false;
}

}  // namespace setup
