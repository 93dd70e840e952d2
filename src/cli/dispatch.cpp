#include "cli/dispatch.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string_view>

#include "cli/commands.h"
#include "cli/failure.h"
#include "cli/fmt_lint_commands.h"
#include "cli/project_context.h"
#include "support/error.h"

namespace cli {
namespace {

using Args = std::vector<std::string>;
using Command = std::function<void(const Args&)>;

// Commands that work on the project the current folder belongs to.
Command inProject(void (*action)(const std::string&)) {
    return [action](const Args&) { action(root()); };
}

const std::map<std::string_view, Command>& commandTable() {
    static const std::map<std::string_view, Command> table = {
        {"version", [](const Args&) { printVersion(); }},
        {"--version", [](const Args&) { printVersion(); }},
        {"info", inProject(info)},
        {"clean", inProject(clean)},
        {"tokens", inProject(tokens)},
        {"ast", inProject(ast)},
        {"fmt", fmtCommand},
        {"lint", lintCommand},
        {"doctor", [](const Args&) { doctor(); }},
    };
    return table;
}

}  // namespace

int dispatch(const Args& args) {
    if (args.empty() || args[0] == "help" || args[0] == "--help") {
        printHelp();
        return 0;
    }
    const auto& table = commandTable();
    const auto command = table.find(args[0]);
    try {
        if (command == table.end()) throw support::Error("comando desconhecido: " + args[0]);
        command->second(args);
    } catch (const support::Error& e) {
        return fail(e.text());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return 0;
}

}  // namespace cli
