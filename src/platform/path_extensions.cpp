/*
 * Normalises a PATHEXT value into lower-cased, dotted extensions, which the other functions use to
 * build the names tried for a program or to judge whether a name already ends in one. Batch files
 * are recognised after trimming trailing dots and spaces the way Windows does. Only the candidate
 * check also treats ':' as ending an element.
 */
#include "platform/path_extensions.h"

#include "support/unicode.h"

namespace platform {
namespace {

// The extension of the last element: from its last "." on; empty when it has none.
std::string_view extensionOf(std::string_view file) {
    const std::size_t dot = file.rfind('.');
    if (dot == std::string_view::npos) return {};
    const std::size_t separator = file.find_last_of("\\/");
    // A dot before the last separator belongs to a folder: "a.d/b" has no extension.
    if (separator != std::string_view::npos && separator > dot) return {};
    return file.substr(dot);
}

// Go's hasExt: a "." after the last ":", "\" or "/".
bool hasExtension(std::string_view file) {
    const std::size_t dot = file.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::size_t separator = file.find_last_of(":\\/");
    // "dir.x:name" has no extension, because the ':' comes after the dot.
    return separator == std::string_view::npos || separator < dot;
}

}  // namespace

std::vector<std::string> executableExtensions(std::string_view pathext) {
    if (pathext.empty()) return {".com", ".exe", ".bat", ".cmd"};
    std::vector<std::string> extensions;
    std::size_t start = 0;
    // A value ending in ";" takes one more, empty, turn, which the empty check drops; ".EXE;;bat"
    // gives ".exe" and ".bat".
    while (start <= pathext.size()) {
        std::size_t end = pathext.find(';', start);
        if (end == std::string_view::npos) end = pathext.size();
        std::string part(pathext.substr(start, end - start));
        start = end + 1;
        if (part.empty()) continue;
        for (char& c : part) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        if (part[0] != '.') part.insert(part.begin(), '.');
        extensions.push_back(std::move(part));
    }
    return extensions;
}

std::vector<std::string> executableCandidates(std::string_view file, std::span<const std::string> extensions) {
    std::vector<std::string> candidates;
    // With no extensions the bare name is still tried, so the result is never empty.
    if (extensions.empty() || hasExtension(file)) candidates.emplace_back(file);
    for (const std::string& extension : extensions) candidates.push_back(std::string(file) + extension);
    return candidates;
}

bool hasListedExtension(std::string_view file, std::span<const std::string> extensions) {
    const std::string_view extension = extensionOf(file);
    if (extension.empty()) return false;
    for (const std::string& listed : extensions) {
        if (support::equalFold(extension, listed)) return true;
    }
    return false;
}

bool isBatchFile(std::string_view path) {
    // Windows drops dots and spaces at the end of a name: "x.bat. " opens x.bat.
    const std::size_t end = path.find_last_not_of(". ");
    // "x.BAT. " trims to "x.BAT", whose extension ".BAT" matches; a name made only of dots and
    // spaces trims to nothing and is never a batch file.
    const std::string_view extension = extensionOf(path.substr(0, end == std::string_view::npos ? 0 : end + 1));
    return support::equalFold(extension, ".bat") || support::equalFold(extension, ".cmd");
}

}  // namespace platform
