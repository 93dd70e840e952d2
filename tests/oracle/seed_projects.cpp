/*
 * Collects the seed programs for the oracle from three places: single-file examples in
 * docs/exemplos, fixture folders in tests/fixtures, and templates freshly written into scratch.
 * Every folder project goes through addFolderProjects. It reads the folder's .vel files and
 * velora.toml once and emits one Project per buildable program. These programs share the same file
 * map but each has its own entry, target and mutable file list. writeProject turns a Project back
 * into files on disk.
 */
#include "oracle/seed_projects.h"

#include <algorithm>

#include "cli/project_context.h"
#include "cli/templates.h"
#include "support/files.h"
#include "support/text.h"

namespace oracle {
namespace {

using support::joinPath;

// Assumes path lies under root followed by one separator and strips both, e.g. root "a/b" with
// path "a/b/src/x.vel" gives "src/x.vel".
std::string relativeTo(const std::string& root, const std::string& path) { return path.substr(root.size() + 1); }

// The projects of one folder that holds main.vel: the main program, and each test
// program under tests/ (built with the basic target, as `velora test` does). A
// full-stack project gives its server (main.vel) and its front end
// (src/frontend/main.vel), as `velora build` builds them.
void addFolderProjects(const std::string& root, const std::string& name, std::vector<Project>& out) {
    // Targets are brought down to basic, backend and frontend: api becomes backend, fullstack
    // yields a backend program plus a frontend one, and any other target drops the folder
    // entirely.
    std::string target = cli::target(root);
    if (target == "api") target = "backend";
    const bool fullstack = target == "fullstack";
    if (fullstack) target = "backend";
    if (target != "basic" && target != "backend" && target != "frontend") return;
    Project project;
    project.name = name;
    project.target = target;
    project.entry = "main.vel";
    std::vector<std::string> modules;
    for (const support::WalkEntry& entry : support::walkSorted(root)) {
        if (entry.kind != support::WalkEntry::Kind::File) continue;
        const std::string relative = relativeTo(root, entry.path);
        // Only .vel sources and velora.toml enter the file map; other files in the folder are left
        // out.
        if (!support::hasSuffix(relative, ".vel") && relative != "velora.toml") continue;
        project.files[relative] = support::readFile(entry.path);
        // The front end's entry is kept out of the module list, so it is mutable only in the
        // program whose entry it is.
        if (support::hasPrefix(relative, "src/") && support::hasSuffix(relative, ".vel") &&
            relative != "src/frontend/main.vel") {
            modules.push_back(relative);
        }
    }
    // Each program copies the shared project and puts its own entry first in mutable_files, ahead
    // of the src modules.
    const auto programOf = [&](std::string programName, std::string programTarget, std::string entry) {
        Project program = project;
        program.name = std::move(programName);
        program.target = std::move(programTarget);
        program.entry = entry;
        program.mutable_files = modules;
        program.mutable_files.insert(program.mutable_files.begin(), std::move(entry));
        out.push_back(std::move(program));
    };
    programOf(name, target, "main.vel");
    if (fullstack) programOf(name + ":src/frontend/main.vel", "frontend", "src/frontend/main.vel");
    // Any file under tests/, at any depth, ending in _test.vel becomes a basic program named
    // folder:path.
    for (const auto& [relative, text] : project.files) {
        if (support::hasPrefix(relative, "tests/") && support::hasSuffix(relative, "_test.vel")) {
            programOf(name + ":" + relative, "basic", relative);
        }
    }
}

}  // namespace

std::vector<Project> loadSeedProjects(const std::string& sourceDir, const std::string& scratch) {
    std::vector<Project> projects;
    const std::string examples = joinPath(joinPath(sourceDir, "docs"), "exemplos");
    for (const support::DirEntry& entry : support::listDir(examples)) {
        // Subdirectories and non-.vel files in the examples folder are skipped; each example is a
        // project with a single main.vel.
        if (entry.kind != support::WalkEntry::Kind::File || !support::hasSuffix(entry.name, ".vel")) continue;
        Project project;
        project.name = "docs/exemplos/" + entry.name;
        project.target = "basic";
        project.entry = "main.vel";
        project.files["main.vel"] = support::readFile(joinPath(examples, entry.name));
        project.mutable_files = {"main.vel"};
        projects.push_back(std::move(project));
    }

    // Fixture projects: each folder holding main.vel that is not inside another one.
    const std::string fixtures = joinPath(joinPath(sourceDir, "tests"), "fixtures");
    std::vector<std::string> roots;
    for (const support::WalkEntry& entry : support::walkSorted(fixtures)) {
        if (entry.kind != support::WalkEntry::Kind::File || support::baseName(entry.path) != "main.vel") continue;
        const std::string root = support::parentDir(entry.path);
        // A main.vel whose folder lies below an already kept root is skipped; the trailing slash
        // keeps "a/bc" from counting as inside "a/b".
        const bool nested = std::any_of(roots.begin(), roots.end(), [&](const std::string& outer) {
            return support::hasPrefix(root, outer + "/");
        });
        if (!nested) roots.push_back(root);
    }
    for (const std::string& root : roots) {
        addFolderProjects(root, "tests/fixtures/" + relativeTo(fixtures, root), projects);
    }

    // The templates of `velora new`, as the command writes them.
    support::makeDirs(scratch);
    // Each template is generated under scratch by the same routine the command uses, then loaded
    // like a fixture folder, so api and fullstack go through the target mapping above.
    for (const std::string name : {"basic", "backend", "api", "frontend", "fullstack"}) {
        const std::string root = joinPath(scratch, name);
        cli::newProject(root, name);
        addFolderProjects(root, "velora new " + name, projects);
    }

    std::sort(projects.begin(), projects.end(),
              [](const Project& a, const Project& b) { return a.name < b.name; });
    return projects;
}

void writeProject(const Project& project, const std::string& root) {
    // Parent directories are created for each file, so nested paths such as src/frontend/main.vel
    // need no setup.
    support::makeDirs(root);
    for (const auto& [relative, text] : project.files) {
        const std::string path = joinPath(root, relative);
        support::makeDirs(support::parentDir(path));
        support::writeFile(path, text);
    }
}

}  // namespace oracle
