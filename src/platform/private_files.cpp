/*
 * Splits a relative path into the plain names that the private file functions work with.
 */
#include "platform/private_files.h"

namespace platform {

std::optional<std::vector<std::string>> plainNames(std::string_view relative) {
    std::vector<std::string> names;
    while (!relative.empty()) {
        const std::size_t slash = relative.find('/');
        const std::string_view name = relative.substr(0, slash);
        // For "/x", the empty first name is skipped; then "x" has no slash after it, so relative
        // empties and the loop ends.
        relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
        if (name.empty()) continue;
        if (name == "." || name == "..") return std::nullopt;
        names.emplace_back(name);
    }
    if (names.empty()) return std::nullopt;
    return names;
}

}  // namespace platform
