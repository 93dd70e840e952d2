#include "setup/posix/profile_lines.h"

#include <string_view>

#include "support/text.h"

namespace setup::posix {
namespace {

constexpr std::string_view kMark = "  # Velora";
constexpr std::string_view kStart = "export PATH=\"";
constexpr std::string_view kEnd = ":$PATH\"";

// The folder a marked line adds, as written (still escaped); nothing for other lines.
std::optional<std::string_view> markedFolder(std::string_view line) {
    if (!support::hasSuffix(line, kMark)) return std::nullopt;
    line.remove_suffix(kMark.size());
    line = support::trimSpace(line);
    if (!support::hasPrefix(line, kStart) || !support::hasSuffix(line, kEnd)) return std::nullopt;
    return line.substr(kStart.size(), line.size() - kStart.size() - kEnd.size());
}

}  // namespace

std::string pathLine(const std::string& binDir) {
    std::string escaped;
    for (const char c : binDir) {
        if (c == '"' || c == '$' || c == '`' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return std::string(kStart) + escaped + std::string(kEnd) + std::string(kMark);
}

std::string rewriteProfile(const std::string& profile, const std::vector<std::string>& removalSet,
                           const std::string& added, const VariableLookup& lookup) {
    std::string out;
    std::string_view rest = profile;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::optional<std::string_view> folder = markedFolder(line);
        if (folder && inRemovalSet(*folder, removalSet, PathHost::Unix, lookup)) continue;
        out += line;
        if (end != std::string_view::npos) out += '\n';
    }
    if (added.empty()) return out;
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out + added + "\n";
}

}  // namespace setup::posix
