// The documents the editor has open and the projects they belong to: which programs
// each project is made of, their analyses, and the diagnostics last published.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/analysis.h"
#include "lsp/document.h"

namespace lsp {

struct Project {
    std::string root;
    bool stale = true;  // a document or file changed since the analyses were made
    std::vector<std::shared_ptr<const Program>> programs;
    // For each open document, the newest analysis whose type pass reached it: what
    // completion reads while the document does not parse.
    std::map<std::string, std::shared_ptr<const Program>> lastTyped;
    // Path -> the diagnostics last published for it.
    std::map<std::string, nlohmann::json> published;
};

// A notification to send: method and params.
struct Notification {
    std::string method;
    nlohmann::json params;
};

class Workspace {
public:
    // Folders the client named (rootUri, workspaceFolders), as paths.
    void setFolders(std::vector<std::string> folders) { folders_ = std::move(folders); }

    Document* document(const std::string& path);
    Document& open(Document document);
    void close(const std::string& path);
    // The project of `path` must be analysed again (its text or a file changed).
    void touch(const std::string& path);

    // The analyses of every stale project, made anew, and the diagnostics that changed.
    std::vector<Notification> refresh();
    // The analysis of the project of `path`, made anew first when stale.
    Project& fresh(const std::string& path, std::vector<Notification>& published);

    // The project root of a file: the nearest folder upwards with velora.toml, else
    // with main.vel, else the client's folder that holds it, else its own folder.
    std::string rootOf(const std::string& path) const;

    // The URI to use for a path: the open document's own, else one made from the path.
    std::string uriOf(const std::string& path) const;

    // The program of `project` that holds `path`, preferring one whose type pass
    // reached it; null when none holds it.
    static const Program* programFor(const Project& project, const std::string& path);

    // An analysis of the program of `project` that holds `path`, with `text` in place
    // of the document's: what a request reads from a text changed on purpose (a
    // placeholder where a name is being typed). Null when no program holds it.
    std::unique_ptr<Program> analyzeWith(const Project& project, const std::string& path, const std::string& text) const;

    const std::map<std::string, Document>& documents() const noexcept { return documents_; }

private:
    Project& projectAt(const std::string& root);
    void analyse(Project& project, std::vector<Notification>& published);
    std::vector<ProgramSpec> specs(const Project& project) const;

    std::vector<std::string> folders_;
    std::map<std::string, Document> documents_;  // by path
    std::map<std::string, Project> projects_;    // by root
};

}  // namespace lsp
