#include "cli/fmt_lint_commands.h"

#include <iostream>

#include "cli/command_help.h"
#include "cli/format_project.h"
#include "cli/project_context.h"
#include "support/error.h"
#include "syntax/linter.h"

namespace cli {

// The project is found before the words are checked.
void fmtCommand(const std::vector<std::string>& args) {
    const std::string projectRoot = root();
    if (args.size() > 2 || (args.size() == 2 && args[1] != "--check")) {
        throw support::Error(usage("fmt"));
    }
    formatProject(projectRoot, args.size() == 2, std::cout);
}

// The words are checked before the project is looked for.
void lintCommand(const std::vector<std::string>& args) {
    if (args.size() > 1) throw support::Error(usage("lint"));
    const std::string json = compiler::warningsJson(compiler::Lint(root()));
    std::cout << json << "\n";
}

}  // namespace cli
