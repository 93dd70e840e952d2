/*
 * Keeps open documents by path and projects by root folder, and turns them into analyses and
 * diagnostics. Opening, closing or touching a document only marks its project stale. refresh or
 * fresh then runs analyse, which builds one program per entry point and adds programs for open
 * documents none of them reached. It then compares each file's merged findings with what was
 * published before. Notifications are appended to a caller's vector rather than sent, and open
 * texts replace the files on disk through the OpenText callback given to analyze.
 */
#include "lsp/workspace.h"

#include <algorithm>
#include <set>

#include "cli/project_context.h"
#include "lsp/diagnostics.h"
#include "lsp/uri.h"
#include "support/files.h"
#include "support/text.h"

namespace lsp {
namespace {

using support::joinPath;

// Whether `path` lies inside the folder `dir`.
bool isInside(const std::string& path, const std::string& dir) {
    // An empty folder holds nothing, and "/" holds every absolute path; otherwise a separator must
    // follow the prefix, so "/a/bc" is not inside "/a/b".
    if (dir.empty()) return false;
    if (dir == "/") return support::hasPrefix(path, "/");
    return path.size() > dir.size() && support::hasPrefix(path, dir) &&
           (path[dir.size()] == '/' || path[dir.size()] == '\\');
}

// The module key of a file directly inside root/src/<key>, or empty.
std::string moduleKeyOf(const std::string& root, const std::string& path) {
    // For root "/p" and "/p/src/net/http/x.vel" the key is "net/http"; a file directly in src
    // gives empty, because src is not strictly inside itself.
    const std::string src = joinPath(root, "src");
    const std::string dir = support::parentDir(path);
    if (!isInside(dir, src)) return {};
    std::string key = dir.substr(src.size() + 1);
    std::replace(key.begin(), key.end(), '\\', '/');
    return key;
}

}  // namespace

Document* Workspace::document(const std::string& path) {
    const auto found = documents_.find(path);
    // The pointer stays valid until that entry is erased, since std::map does not move its
    // elements.
    return found == documents_.end() ? nullptr : &found->second;
}

Document& Workspace::open(Document document) {
    const std::string path = document.path;
    // Replaces any document already open at that path; the path is copied first because the
    // document is moved from.
    Document& stored = documents_[path] = std::move(document);
    touch(path);
    return stored;
}

void Workspace::close(const std::string& path) {
    documents_.erase(path);
    // projectAt creates the project if needed, and the closed file's last typed analysis goes with
    // it.
    Project& project = projectAt(rootOf(path));
    project.lastTyped.erase(path);
    project.stale = true;
}

void Workspace::touch(const std::string& path) { projectAt(rootOf(path)).stale = true; }

Project& Workspace::projectAt(const std::string& root) {
    // operator[] makes an empty, stale Project on first use; the root is set on every call, so a
    // new one knows it.
    Project& project = projects_[root];
    project.root = root;
    return project;
}

std::string Workspace::rootOf(const std::string& path) const {
    std::string dir = support::parentDir(path);
    std::string remembered;
    for (;;) {
        // Walks up to the filesystem root: a velora.toml anywhere above wins even over a nearer
        // main.vel, and the nearest main.vel is only remembered as a fallback.
        if (remembered.empty() && support::exists(joinPath(dir, "main.vel"))) remembered = dir;
        if (support::exists(joinPath(dir, "velora.toml"))) return dir;
        const std::string parent = support::parentDir(dir);
        // The walk ends when parentDir no longer changes the folder.
        if (parent == dir) break;
        dir = parent;
    }
    if (!remembered.empty()) return remembered;
    // Client folders are tried in the order given, so the first that holds the path wins, not the
    // deepest.
    for (const std::string& folder : folders_) {
        if (isInside(path, folder)) return folder;
    }
    return support::parentDir(path);
}

std::string Workspace::uriOf(const std::string& path) const {
    const auto found = documents_.find(path);
    // An open document keeps the URI its client sent, so diagnostics come back under the same
    // spelling.
    return found != documents_.end() ? found->second.uri : uriOfPath(path);
}

std::vector<ProgramSpec> Workspace::specs(const Project& project) const {
    const std::string& root = project.root;
    const std::string target = cli::target(root);
    // Any other target, fullstack included, checks main.vel as backend.
    const std::string mainTarget = target == "frontend" ? "frontend" : target == "basic" ? "basic" : "backend";
    std::vector<ProgramSpec> specs;
    const auto present = [&](const std::string& path) {
        // A file counts when it is open in the editor, even before it exists on disk.
        return documents_.count(path) != 0 || support::isRegularFile(path);
    };
    const std::string entry = joinPath(root, "main.vel");
    if (present(entry)) specs.push_back({root, entry, {}, mainTarget});
    if (target == "fullstack") {
        // A fullstack project has a second program, root/src/frontend/main.vel, checked as
        // frontend.
        const std::string frontend = joinPath(joinPath(joinPath(root, "src"), "frontend"), "main.vel");
        if (present(frontend)) specs.push_back({root, frontend, {}, "frontend"});
    }
    return specs;
}

void Workspace::analyse(Project& project, std::vector<Notification>& published) {
    std::vector<std::string> openHere;
    for (const auto& [path, document] : documents_) {
        // Roots are recomputed for every open document on each analysis, so a document follows a
        // velora.toml or main.vel that appeared or vanished.
        if (rootOf(path) == project.root) openHere.push_back(path);
    }
    const OpenText openText = [this](const std::string& path) -> const std::string* {
        const auto found = documents_.find(path);
        return found != documents_.end() ? &found->second.text : nullptr;
    };
    std::vector<std::string> openFiles;
    openFiles.reserve(documents_.size());
    for (const auto& [path, document] : documents_) openFiles.push_back(path);

    project.programs.clear();  // their memory goes before the new analyses take theirs
    // Orphan programs are frontend only in a frontend project; basic and fullstack projects check
    // them as backend, unlike in specs.
    const std::string mainTarget = cli::target(project.root) == "frontend" ? "frontend" : "backend";
    for (const ProgramSpec& spec : specs(project)) {
        project.programs.push_back(analyze(spec, openText, openFiles));
    }
    // Open documents no program reached: modules nothing imports are read together,
    // any other file (a test, a script) as an entry of its own.
    std::vector<std::string> orphanModules;
    std::vector<std::string> orphanEntries;
    for (const std::string& path : openHere) {
        // A file counts as reached when any entry program lists it.
        const bool held = std::any_of(project.programs.begin(), project.programs.end(),
                                      [&](const auto& program) { return program->file(path) != nullptr; });
        if (held) continue;
        const std::string key = moduleKeyOf(project.root, path);
        // Each module folder is added once, however many of its open files went unreached;
        // non-.vel files in a module folder become neither kind of orphan.
        if (!key.empty() && support::hasSuffix(path, ".vel") &&
            std::find(orphanModules.begin(), orphanModules.end(), key) == orphanModules.end()) {
            orphanModules.push_back(key);
        } else if (key.empty()) {
            orphanEntries.push_back(path);
        }
    }
    if (!orphanModules.empty()) {
        // All orphan modules share one program with no entry file.
        project.programs.push_back(analyze({project.root, "", orphanModules, mainTarget}, openText, openFiles));
    }
    for (const std::string& path : orphanEntries) {
        project.programs.push_back(analyze({project.root, path, {}, mainTarget}, openText, openFiles));
    }
    // Marked fresh before diagnostics are compared, so a later touch during publishing is not
    // lost.
    project.stale = false;

    for (const std::string& path : openHere) {
        for (const auto& program : project.programs) {
            const ProgramFile* file = program->file(path);
            // The same typed test as programFor: the first program whose type pass reached the
            // file becomes its lastTyped, and a file no program typed keeps its earlier entry.
            if (file != nullptr && file->source && *file->source < program->typedSources) {
                project.lastTyped[path] = program;
                break;
            }
        }
    }

    // Diagnostics: a file's findings from every program that checked it; files no
    // program could check keep what was said of them.
    std::map<std::string, std::pair<const ProgramFile*, std::vector<Finding>>> checked;
    std::set<std::string> present;
    for (const auto& program : project.programs) {
        for (const ProgramFile& file : program->files) {
            present.insert(file.path);
            if (!file.checked) continue;
            // The first file object seen is kept for diagnosticJson, which converts every finding
            // for that path.
            auto& [first, findings] = checked[file.path];
            if (first == nullptr) first = &file;
            for (const Finding& finding : file.findings) {
                // Findings reported by several programs for a shared file appear once, compared
                // with Finding's ==.
                if (std::find(findings.begin(), findings.end(), finding) == findings.end()) findings.push_back(finding);
            }
        }
    }
    for (auto& [path, entry] : checked) {
        auto& [file, findings] = entry;
        // Orders by line only, and stable_sort keeps the first-seen order within a line.
        std::stable_sort(findings.begin(), findings.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        nlohmann::json diagnostics = nlohmann::json::array();
        for (const Finding& finding : findings) diagnostics.push_back(diagnosticJson(*file, finding));
        const auto before = project.published.find(path);
        // An unchanged list is not sent again.
        if (before != project.published.end() && before->second == diagnostics) continue;
        // A closed file without findings needs no message; an open one gets its empty
        // list, so the editor knows it was checked.
        if (before == project.published.end() && diagnostics.empty() && documents_.count(path) == 0) {
            project.published[path] = diagnostics;
            continue;
        }
        project.published[path] = diagnostics;
        published.push_back({"textDocument/publishDiagnostics", {{"uri", uriOf(path)}, {"diagnostics", diagnostics}}});
    }
    // Files no program lists any more are forgotten, and those whose last list was not empty get
    // an empty one so the editor clears them; files listed but not checked keep their entry.
    for (auto it = project.published.begin(); it != project.published.end();) {
        if (present.count(it->first) != 0) {
            ++it;
            continue;
        }
        if (!it->second.empty()) {
            published.push_back({"textDocument/publishDiagnostics",
                                 {{"uri", uriOf(it->first)}, {"diagnostics", nlohmann::json::array()}}});
        }
        it = project.published.erase(it);
    }
}

std::vector<Notification> Workspace::refresh() {
    std::vector<Notification> published;
    for (auto& [root, project] : projects_) {
        // Only stale projects are analysed, and each appends its notifications to the same vector.
        if (project.stale) analyse(project, published);
    }
    return published;
}

Project& Workspace::fresh(const std::string& path, std::vector<Notification>& published) {
    Project& project = projectAt(rootOf(path));
    // A project just created by projectAt starts stale and is therefore analysed here.
    if (project.stale) analyse(project, published);
    return project;
}

std::unique_ptr<Program> Workspace::analyzeWith(const Project& project, const std::string& path,
                                               const std::string& text) const {
    // The analysis reuses the holding program's ProgramSpec, so only the one text differs.
    const Program* holder = programFor(project, path);
    if (holder == nullptr) return nullptr;
    // Captures path and text by reference, which holds because analyze runs and returns within
    // this call.
    const OpenText openText = [this, &path, &text](const std::string& wanted) -> const std::string* {
        if (wanted == path) return &text;
        const auto found = documents_.find(wanted);
        return found != documents_.end() ? &found->second.text : nullptr;
    };
    std::vector<std::string> openFiles;
    for (const auto& [open, document] : documents_) openFiles.push_back(open);
    // The result belongs to the caller and is not stored, so programs, lastTyped and published are
    // left as they were.
    return analyze(holder->spec, openText, openFiles);
}

const Program* Workspace::programFor(const Project& project, const std::string& path) {
    const Program* holder = nullptr;
    for (const auto& program : project.programs) {
        const ProgramFile* file = program->file(path);
        if (file == nullptr) continue;
        // A program whose type pass reached the file is returned at once; otherwise the first
        // program listing it is returned.
        if (file->source && *file->source < program->typedSources) return program.get();
        if (holder == nullptr) holder = program.get();
    }
    return holder;
}

}  // namespace lsp
