/*
 * Produces the marked PATH line and rewrites a shell profile line by line. A line is dropped when
 * profileLineFolder extracts a folder from it and inRemovalSet matches that folder under Unix
 * rules. Every other line is copied with its line end.
 */
#include "setup/posix/profile_lines.h"

#include <string_view>

#include "platform/posix/profile_path_line.h"

namespace setup::posix {

std::string pathLine(const std::string& binDir) { return platform::profilePathLine(binDir); }

std::string rewriteProfile(const std::string& profile, const std::vector<std::string>& removalSet,
                           const std::string& added, const VariableLookup& lookup) {
    std::string out;
    std::string_view rest = profile;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // A final line without a line end is still examined, and it is copied without one.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::optional<std::string_view> folder = platform::profileLineFolder(line);
        if (folder && inRemovalSet(*folder, removalSet, PathHost::Unix, lookup)) continue;
        out += line;
        if (end != std::string_view::npos) out += '\n';
    }
    // With nothing to add, the result is just the kept lines, so an empty profile stays empty.
    if (added.empty()) return out;
    // A line break is added only when the kept text does not already end in one. For example, "a"
    // becomes "a\n" + added + "\n".
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out + added + "\n";
}

}  // namespace setup::posix
