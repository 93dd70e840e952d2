/*
 * Implements ir. The project root is found first, then the optional word chooses the output. With
 * no word, the linear IR of main.vel is built and printed as one JSON text. Otherwise the flow
 * module is streamed through writeOut, which checks for Ctrl+C before each piece. Only the flow
 * forms require the basic target.
 */
#include "cli/ir_command.h"

#include <iostream>

#include "cli/commands.h"
#include "cli/ir_project.h"
#include "cli/project_context.h"
#include "flow/flow.h"
#include "ir/ir.h"
#include "support/error.h"
#include "support/files.h"

namespace cli {
namespace {

void printLinearIR(const std::string& projectRoot) {
    const auto [module, error] = compiler::LowerIR(support::joinPath(projectRoot, "main.vel"));
    if (!error.empty()) throw support::Error(error);
    std::cout << ir::WriteJSON(module) << "\n";
}

void printFlowModule(const std::string& projectRoot, bool optimized) {
    flow::Module module = lowerBasicProject(projectRoot, target(projectRoot));
    if (optimized) module = optimizeFlow(module);
    // Written in pieces: the module of a long program has a JSON text many times its size.
    flow::WriteJSON(module, true, writeOut);
    std::cout << "\n";
}

}  // namespace

void irCommand(const std::vector<std::string>& args) {
    const std::string projectRoot = root();
    // A third word, or any second word other than --cfg or --optimized, is rejected before
    // anything is lowered.
    if (args.size() > 2 || (args.size() == 2 && args[1] != "--cfg" && args[1] != "--optimized")) {
        throw support::Error("argumentos inesperados");
    }
    if (args.size() == 1) {
        printLinearIR(projectRoot);
    } else {
        printFlowModule(projectRoot, args[1] == "--optimized");
    }
}

}  // namespace cli
