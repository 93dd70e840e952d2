/*
 * Finds the project by walking upward from the current folder to the filesystem root. It reads the
 * build target from velora.toml with a plain key = value scan and lists source files below the
 * root. target and sourceFiles take the root that root() returns.
 */
#include "cli/project_context.h"

#include "support/error.h"
#include "support/files.h"
#include "support/text.h"

namespace cli {

using support::joinPath;

std::string root() {
    std::string dir = support::currentDir();
    std::string remembered;
    for (;;) {
        // Only the lowest folder with main.vel is remembered. From /a/b/c, with main.vel in /a/b
        // and both velora.toml and main.vel in /a, /a/b is remembered but /a is returned when
        // velora.toml is found there.
        if (remembered.empty() && support::exists(joinPath(dir, "main.vel"))) remembered = dir;
        if (support::exists(joinPath(dir, "velora.toml"))) {
            const std::string entry = joinPath(dir, "main.vel");
            // The returned kind is unused; the call is made for the error it throws when main.vel
            // is not beside velora.toml.
            support::fileKind(entry, support::Links::Follow);  // the entry file must be there
            return dir;
        }
        const std::string parent = support::parentDir(dir);
        // The parent of a root folder is the folder itself, which ends the walk.
        if (parent == dir) break;
        dir = parent;
    }
    if (remembered.empty()) throw support::Error("main.vel não encontrado");
    return remembered;
}

std::string target(const std::string& projectRoot) {
    std::string content;
    try {
        content = support::readRegularFile(joinPath(projectRoot, "velora.toml"));
    } catch (const support::Error&) {
        // An unreadable marker reads as an empty one.
    }
    // The first line whose text before "=" trims to target wins, and its value is trimmed with
    // quotes stripped at both ends. target = "web" gives web, and target = gives an empty target.
    for (std::string_view line : support::split(content, '\n')) {
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || support::trimSpace(line.substr(0, eq)) != "target") continue;
        std::string_view value = support::trimSpace(line.substr(eq + 1));
        while (!value.empty() && value.front() == '"') value.remove_prefix(1);
        while (!value.empty() && value.back() == '"') value.remove_suffix(1);
        return std::string(value);
    }
    return "basic";
}

std::vector<std::string> sourceFiles(const std::string& projectRoot, std::string_view subdir,
                                     std::string_view suffix) {
    const std::string dir = joinPath(projectRoot, subdir);
    if (support::isMissing(dir, support::Links::Keep)) return {};
    std::vector<std::string> files;
    for (const support::WalkEntry& entry : support::walkSorted(dir)) {
        if (entry.kind == support::WalkEntry::Kind::Directory ||
            entry.kind == support::WalkEntry::Kind::Symlink) {
            continue;
        }
        if (support::hasSuffix(entry.path, suffix)) files.push_back(entry.path);
    }
    return files;
}

}  // namespace cli
