#include "cli/format_project.h"

#include <sys/stat.h>

#include <cerrno>
#include <ostream>
#include <vector>

#include "cli/project_context.h"
#include "support/atomic_write.h"
#include "support/error.h"
#include "support/files.h"
#include "syntax/formatter.h"

namespace cli {
namespace {

// One file to rewrite.
struct change {
    std::string path;
    std::string content;  // the formatted text
    unsigned mode;        // permission bits as read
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
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) support::throwPathError("lstat", path, errno);
    if (!S_ISREG(info.st_mode)) throw support::Error("arquivo não regular: " + path);
    const std::string content = support::readFile(path);
    std::string formatted;
    try {
        formatted = compiler::FormatIndent(content);
    } catch (const support::Error& e) {
        support::rethrowWithPrefix(path + ": ", e);
    }
    if (formatted != content) changes.push_back({path, std::move(formatted), info.st_mode & 0777u});
}

}  // namespace

void formatProject(const std::string& root, bool check, std::ostream& out) {
    std::vector<change> changes;
    for (const std::string& path : projectSources(root)) collectChange(path, changes);
    if (check && !changes.empty()) {
        throw support::Error(std::to_string(changes.size()) + " arquivo(s) precisam de formatação");
    }
    for (const change& file : changes) {
        support::replaceFileAtomically(file.path, file.content, file.mode);
        out << "Formatado: " << file.path << "\n";
    }
    out << "Formatação: " << changes.size() << " arquivo(s) alterado(s).\n";
}

}  // namespace cli
