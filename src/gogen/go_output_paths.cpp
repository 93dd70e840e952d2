#include "gogen/go_output_paths.h"

#include "support/path_rules.h"

namespace compiler {
namespace {

bool isAbsolute(std::string_view path, PathStyle style) {
    return style == PathStyle::Windows ? support::windowsIsAbsolute(path) : support::unixIsAbsolute(path);
}

bool isSeparator(char c, PathStyle style) { return c == '/' || (style == PathStyle::Windows && c == '\\'); }

std::string parentOf(std::string_view dir, PathStyle style) {
    return style == PathStyle::Windows ? support::windowsParentDir(dir) : support::unixParentDir(dir);
}

// The number of elements below the volume ("C:", "\\host\share" or nothing).
std::size_t depthOf(std::string_view dir, PathStyle style) {
    if (style == PathStyle::Windows) dir.remove_prefix(support::windowsVolumeName(dir).size());
    std::size_t depth = 0;
    for (std::size_t i = 0; i < dir.size(); ++i) {
        if (isSeparator(dir[i], style) && i + 1 < dir.size()) ++depth;
    }
    return depth;
}

// `ancestor` written relative to `dir`, which lies below it: "..", "../..", or "."
// for the folder itself, with the style's separator.
std::string relativeUp(std::string_view dir, std::string_view ancestor, PathStyle style) {
    const std::size_t levels = depthOf(dir, style) - depthOf(ancestor, style);
    if (levels == 0) return ".";
    const std::string_view step = style == PathStyle::Windows ? "\\.." : "/..";
    std::string up = "..";
    for (std::size_t i = 1; i < levels; ++i) up += step;
    return up;
}

std::string toSlash(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

bool startsWithin(std::string_view path, std::string_view dir) {
    return path.size() > dir.size() && path.substr(0, dir.size()) == dir;
}

}  // namespace

// go walks from the package's folder up to the root and, at each folder shorter to
// write relatively, replaces every mention of it as a plain text prefix (on Windows
// also the mention written with "/"). The .vel files lie outside go's working folder,
// so only that folder and the ones above it can match, and the first that does decides.
std::string goShortPath(std::string_view path, std::string_view goWorkDir, PathStyle style) {
    if (!isAbsolute(path, style) || !isAbsolute(goWorkDir, style)) return std::string(path);
    std::string dir(goWorkDir);
    for (;;) {
        const std::string relative = relativeUp(goWorkDir, dir, style);
        if (relative.size() < dir.size()) {
            if (startsWithin(path, dir)) return relative + std::string(path.substr(dir.size()));
            if (style == PathStyle::Windows && startsWithin(path, toSlash(dir))) {
                return relative + std::string(path.substr(dir.size()));
            }
        }
        std::string parent = parentOf(dir, style);
        if (parent == dir) return std::string(path);
        dir = std::move(parent);
    }
}

std::string restoreSourcePaths(std::string_view output, std::string_view goWorkDir,
                               const std::vector<std::string>& sourcePaths, PathStyle style) {
    std::string text(output);
    for (const std::string& path : sourcePaths) {
        // On Windows the compiler may write a path with "/", which go shortens too.
        std::vector<std::string> spellings{path};
        if (style == PathStyle::Windows && toSlash(path) != path) spellings.push_back(toSlash(path));
        for (const std::string& spelling : spellings) {
            const std::string shortened = goShortPath(spelling, goWorkDir, style) + ":";
            if (shortened.size() == spelling.size() + 1) continue;
            // Only where go writes a position: at a line's start or after a space or tab.
            std::string restored;
            std::size_t copied = 0;
            for (std::size_t at = text.find(shortened); at != std::string::npos; at = text.find(shortened, at + 1)) {
                if (at != 0 && text[at - 1] != '\n' && text[at - 1] != ' ' && text[at - 1] != '\t') continue;
                restored.append(text, copied, at - copied).append(path).append(":");
                copied = at + shortened.size();
            }
            if (copied == 0) continue;
            restored.append(text, copied, std::string::npos);
            text = std::move(restored);
        }
    }
    return text;
}

}  // namespace compiler
