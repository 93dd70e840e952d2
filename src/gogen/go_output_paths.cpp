#include "gogen/go_output_paths.h"

namespace compiler {
namespace {

bool isAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string_view parentOf(std::string_view dir) {
    const std::size_t slash = dir.find_last_of('/');
    return slash == 0 || slash == std::string_view::npos ? std::string_view("/") : dir.substr(0, slash);
}

std::size_t depthOf(std::string_view dir) {
    std::size_t depth = 0;
    for (std::size_t i = 0; i < dir.size(); ++i) {
        if (dir[i] == '/' && i + 1 < dir.size()) ++depth;
    }
    return depth;
}

// `ancestor` written relative to `dir`, which lies below it: "..", "../..", or "."
// for the folder itself.
std::string relativeUp(std::string_view dir, std::string_view ancestor) {
    const std::size_t levels = depthOf(dir) - depthOf(ancestor);
    if (levels == 0) return ".";
    std::string up = "..";
    for (std::size_t i = 1; i < levels; ++i) up += "/..";
    return up;
}

}  // namespace

// go walks from the package's folder up to the root and, at each folder shorter to
// write relatively, replaces every mention of it as a plain text prefix. The .vel
// files lie outside go's working folder, so only that folder and the ones above it
// can match, and the first that does decides.
std::string goShortPath(std::string_view path, std::string_view goWorkDir) {
    if (!isAbsolute(path) || !isAbsolute(goWorkDir)) return std::string(path);
    for (std::string_view dir = goWorkDir;; dir = parentOf(dir)) {
        if (path.size() > dir.size() && path.substr(0, dir.size()) == dir) {
            const std::string relative = relativeUp(goWorkDir, dir);
            if (relative.size() < dir.size()) return relative + std::string(path.substr(dir.size()));
        }
        if (dir == "/") return std::string(path);
    }
}

std::string restoreSourcePaths(std::string_view output, std::string_view goWorkDir,
                               const std::vector<std::string>& sourcePaths) {
    std::string text(output);
    for (const std::string& path : sourcePaths) {
        const std::string shortened = goShortPath(path, goWorkDir) + ":";
        if (shortened.size() == path.size() + 1) continue;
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
    return text;
}

}  // namespace compiler
