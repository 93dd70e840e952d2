/*
 * Finds the first error of a project and prints it as one JSON diagnostic, or "[]" when there is
 * none. Without words each entry is translated to Go into a throwaway folder; with --ir the
 * project is lowered to the flow module instead, and the first support::Error thrown becomes the
 * diagnostic.
 */
#include "cli/diagnose_command.h"

#include <iostream>

#include "cli/ir_project.h"
#include "cli/project_context.h"
#include "gogen/diagnostic.h"
#include "gogen/project_generation.h"
#include "support/error.h"
#include "support/files.h"

namespace cli {
namespace {

using support::joinPath;

// One check: the translation of `entry` for `target` into a folder that is thrown away.
void checkEntry(const std::string& root, const std::string& target, const std::string& entry) {
    support::TempDir temp("velora-diagnose-");
    // The returned source list is ignored; only an error thrown by the generation matters.
    compiler::GenerateEntry(root, temp.path(), target, joinPath(root, entry));
}

}  // namespace

void diagnoseProject(const std::string& root) {
    const std::string projectTarget = target(root);
    if (projectTarget == "basic" || projectTarget == "backend" || projectTarget == "frontend") {
        checkEntry(root, projectTarget, "main.vel");
    } else if (projectTarget == "api") {
        checkEntry(root, "backend", "main.vel");
    } else if (projectTarget == "fullstack") {
        // The front end is checked first, so its error is the one reported; the backend is not
        // checked after it fails.
        checkEntry(root, "frontend", "src/frontend/main.vel");
        checkEntry(root, "backend", "main.vel");
    } else {
        // Called inside diagnoseCommand's try, so an unknown target is printed as a diagnostic
        // too.
        throw support::Error("alvo ainda não suportado: " + projectTarget);
    }
}

int diagnoseCommand(const std::vector<std::string>& args) {
    // Looked up before the words and the try, so a missing project is an ordinary error rather
    // than JSON.
    const std::string projectRoot = root();
    if (args.size() > 2 || (args.size() == 2 && args[1] != "--ir")) {
        throw support::Error("argumentos inesperados");
    }
    try {
        if (args.size() == 2) {
            // With --ir, failures come from lowering the project instead of the Go translation.
            lowerBasicProject(projectRoot, target(projectRoot));  // the module itself is not needed
        } else {
            diagnoseProject(projectRoot);
        }
    } catch (const support::Error& e) {
        std::cout << compiler::diagnosticJson(compiler::DescribeError(e.text())) << "\n";
        // The diagnostic goes to standard output and the exit status is 1.
        return 1;
    }
    std::cout << "[]\n";
    return 0;
}

}  // namespace cli
