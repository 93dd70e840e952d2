/*
 * Builds and reads back one marked shell line that puts a folder in front of PATH: profilePathLine
 * escapes the folder and wraps it in the fixed prefix, suffix and marker, profileLineFolder cuts
 * the still-escaped folder out of such a line, and unescapeProfileFolder undoes that escaping.
 */
#include "platform/posix/profile_path_line.h"

#include "support/text.h"

namespace platform {
namespace {

constexpr std::string_view kMark = "  # Velora";
constexpr std::string_view kStart = "export PATH=\"";
constexpr std::string_view kEnd = ":$PATH\"";

// What a backslash escapes inside double quotes in a POSIX shell; before any other
// character it stays.
bool isEscapable(char c) { return c == '"' || c == '$' || c == '`' || c == '\\'; }

}  // namespace

std::string profilePathLine(const std::string& binDir) {
    std::string escaped;
    for (const char c : binDir) {
        if (isEscapable(c)) escaped += '\\';
        escaped += c;
    }
    return std::string(kStart) + escaped + std::string(kEnd) + std::string(kMark);
}

std::optional<std::string_view> profileLineFolder(std::string_view line) {
    // The marker must end the line exactly, with nothing after it; only the text before the marker
    // is trimmed.
    if (!support::hasSuffix(line, kMark)) return std::nullopt;
    line.remove_suffix(kMark.size());
    line = support::trimSpace(line);
    if (!support::hasPrefix(line, kStart) || !support::hasSuffix(line, kEnd)) return std::nullopt;
    return line.substr(kStart.size(), line.size() - kStart.size() - kEnd.size());
}

std::string unescapeProfileFolder(std::string_view written) {
    std::string folder;
    for (std::size_t i = 0; i < written.size(); ++i) {
        // A backslash is dropped only before one of the four escapable characters, so a backslash
        // before any other character stays, just as the shell keeps it.
        if (written[i] == '\\' && i + 1 < written.size() && isEscapable(written[i + 1])) ++i;
        folder += written[i];
    }
    return folder;
}

}  // namespace platform
