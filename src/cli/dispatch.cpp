#include "cli/dispatch.h"

#include <functional>
#include <iostream>
#include <map>
#include <new>
#include <stdexcept>
#include <string_view>

#include "cli/backend_command.h"
#include "cli/build_commands.h"
#include "cli/command_help.h"
#include "cli/commands.h"
#include "cli/diagnose_command.h"
#include "cli/distribution.h"
#include "cli/failure.h"
#include "cli/fmt_lint_commands.h"
#include "cli/ir_command.h"
#include "cli/lsp_command.h"
#include "cli/project_context.h"
#include "cli/projects_setting.h"
#include "cli/templates.h"
#include "platform/out_of_memory.h"
#include "support/error.h"

namespace cli {
namespace {

using Args = std::vector<std::string>;
// A command gets the whole argument list and returns the exit status.
using Command = std::function<int(const Args&)>;

// help looks its word up in the table it belongs to.
const std::map<std::string_view, Command>& commandTable();

// Commands that take no word after their own refuse one before doing anything: a
// word such as `clean --dry-run` must not be read as consent to what plain `clean` does.
void refuseWords(const Args& args) {
    if (args.size() > 1) throw support::Error(usage(args[0]));
}

Command always(void (*action)()) {
    return [action](const Args& args) {
        refuseWords(args);
        action();
        return 0;
    };
}

// Commands that work on the project the current folder belongs to; the words are
// checked before the project is looked for.
Command inProject(void (*action)(const std::string&)) {
    return [action](const Args& args) {
        refuseWords(args);
        action(root());
        return 0;
    };
}

Command withArgs(void (*action)(const Args&)) {
    return [action](const Args& args) {
        action(args);
        return 0;
    };
}

// update, repair, rollback and uninstall act on the installation this program runs
// from; only update takes a word (--check), and a wrong one stops before the
// installation is even looked at.
Command maintenance() {
    return [](const Args& args) {
        const bool onlyCheck = args[0] == "update" && args.size() == 2 && args[1] == "--check";
        if (args.size() > 1 && !onlyCheck) throw support::Error(usage(args[0]));
        distribution(args, runningHost());
        return 0;
    };
}

// velora new NOME [template]: the template word loses one leading "--". A NOME that
// starts with "-" is a mistyped option, not a folder to create ("./-x" still names one).
void newCommand(const Args& args) {
    if (args.size() != 2 && args.size() != 3) {
        throw support::Error(usage("new"));
    }
    if (args[1].starts_with('-')) throw support::Error(usage("new"));
    std::string templateName = "basic";
    if (args.size() == 3) {
        std::string_view word = args[2];
        if (word.substr(0, 2) == "--") word.remove_prefix(2);
        templateName = std::string(word);
    }
    const std::string destination = projectDestination(args[1]);
    newProject(destination, templateName);
    std::cout << "Projeto criado: " << destination << "\n";
}

// velora help [COMANDO] (also -h and --help): the general help, or the same text as
// `velora COMANDO --help`.
int helpCommand(const Args& args) {
    if (args.size() == 1) {
        printHelp();
        return 0;
    }
    if (args.size() > 2) throw support::Error(usage("help"));
    if (!commandTable().contains(args[1])) throw support::Error("comando desconhecido: " + args[1]);
    std::cout << helpText(args[1]);
    return 0;
}

const std::map<std::string_view, Command>& commandTable() {
    static const std::map<std::string_view, Command> table = {
        {"help", helpCommand},
        {"--help", helpCommand},
        {"-h", helpCommand},
        {"version", always(printVersion)},
        {"--version", always(printVersion)},
        {"new", withArgs(newCommand)},
        {"run", withArgs(buildCommand)},
        {"build", withArgs(buildCommand)},
        {"check", withArgs(buildCommand)},
        {"test", withArgs(testCommand)},
        {"info", inProject(info)},
        {"clean", inProject(clean)},
        {"doctor", always(doctor)},
        {"tokens", inProject(tokens)},
        {"ast", inProject(ast)},
        {"fmt", withArgs(fmtCommand)},
        {"lint", withArgs(lintCommand)},
        {"diagnose", diagnoseCommand},
        {"lsp", lspCommand},
        {"ir", withArgs(irCommand)},
        {"backend", withArgs(backendCommand)},
        {"projects", withArgs(projectsCommand)},
        {"update", maintenance()},
        {"repair", maintenance()},
        {"rollback", maintenance()},
        {"uninstall", maintenance()},
    };
    return table;
}

}  // namespace

int dispatch(const Args& args) {
    if (args.empty()) {
        printHelp();
        return 0;
    }
    const auto& table = commandTable();
    const auto command = table.find(args[0]);
    try {
        if (command == table.end()) throw support::Error("comando desconhecido: " + args[0]);
        // Before the command runs, so a help request touches no file and needs no project.
        if (asksForHelp(args)) {
            std::cout << helpText(args[0]);
            return 0;
        }
        return command->second(args);
    } catch (const support::Error& e) {
        return fail(e.text());
    } catch (const std::bad_alloc&) {
        return fail(platform::kOutOfMemory);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

}  // namespace cli
