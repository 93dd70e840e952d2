#include "cli/format_project.h"

#include <ostream>
#include <vector>

#include "cli/project_context.h"
#include "platform/interrupt.h"
#include "support/atomic_write.h"
#include "support/error.h"
#include "support/files.h"
#include "syntax/formatter.h"

namespace cli {
namespace {

// One file to rewrite.
struct change {
    std::string path;
    std::string content;      // the formatted text
    unsigned mode;            // permission bits as read
    support::FileStamp read;  // the state of the file whose content was formatted
    std::string original;     // that content
};

std::vector<std::string> projectSources(const std::string& root) {
    std::vector<std::string> files{support::joinPath(root, "main.vel")};
    for (const char* folder : {"src", "tests"}) {
        for (std::string& path : sourceFiles(root, folder, ".vel")) files.push_back(std::move(path));
    }
    return files;
}

// The change `path` needs, if any; throws for a file that is not regular or does not format.
void collectChange(const std::string& path, std::vector<change>& changes) {
    if (support::fileKind(path, support::Links::Keep) != support::WalkEntry::Kind::File) throw support::Error("arquivo não regular: " + path);
    support::FileStamp stamp;
    std::string content = support::readRegularFile(path, &stamp);
    std::string formatted;
    try {
        formatted = compiler::FormatIndent(content);
    } catch (const support::Error& e) {
        support::rethrowWithPrefix(path + ": ", e);
    }
    if (formatted != content) {
        changes.push_back({path, std::move(formatted), stamp.mode & 0777u, stamp, std::move(content)});
    }
}

// An edit saved (or a file replaced, moved or removed) after fmt read the file must
// not be overwritten with the formatting of the old content. The state shows most
// changes; the content is compared too, since file times only move with the system's
// coarse clock and an edit of the same size within one tick keeps them.
void requireUnchanged(const change& file) {
    const std::string changed = "arquivo alterado durante a formatação: " + file.path;
    if (support::fileStamp(file.path) != file.read) throw support::Error(changed);
    support::FileStamp now;
    if (support::readRegularFile(file.path, &now) != file.original || now != file.read) throw support::Error(changed);
}

}  // namespace

void formatProject(const std::string& root, bool check, std::ostream& out, const BeforeReplace& beforeReplace) {
    std::vector<change> changes;
    // Ctrl+C stops between files: every file is either replaced whole or left as it was.
    for (const std::string& path : projectSources(root)) {
        platform::throwIfInterrupted();
        collectChange(path, changes);
    }
    if (check && !changes.empty()) {
        throw support::Error(std::to_string(changes.size()) + " arquivo(s) precisam de formatação");
    }
    for (const change& file : changes) {
        platform::throwIfInterrupted();
        if (beforeReplace) beforeReplace(file.path);
        // Checked as late as possible: with the new content ready, right before the rename.
        support::replaceFileAtomically(file.path, file.content, file.mode, [&file] { requireUnchanged(file); });
        out << "Formatado: " << file.path << "\n";
    }
    out << "Formatação: " << changes.size() << " arquivo(s) alterado(s).\n";
}

}  // namespace cli
