/*
 * Splits a PATH value by either host's rule, each in a single pass that collects the text between
 * separators.
 */
#include "platform/path_list.h"

namespace platform {

std::vector<std::string> splitUnixPathList(std::string_view list) {
    std::vector<std::string> entries;
    if (list.empty()) return entries;
    std::size_t start = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == ':') {
            entries.emplace_back(list.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last entry is pushed after the loop, so "a:" yields "a" and an empty entry.
    entries.emplace_back(list.substr(start));
    return entries;
}

std::vector<std::string> splitWindowsPathList(std::string_view list) {
    std::vector<std::string> entries;
    if (list.empty()) return entries;
    std::string current;
    bool quoted = false;
    for (const char c : list) {
        if (c == '"') {
            // Quotes only toggle the state and are never copied, so "\"a;b\";c" gives "a;b" and
            // "c".
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            entries.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    entries.push_back(std::move(current));
    return entries;
}

}  // namespace platform
