/*
 * Turns lowering, optimisation and Go emission results, each a value paired with an error text,
 * into a value or a thrown support::Error. writeFlowGoModule chains all three, optimising only on
 * request. It writes main.go and the fixed go.mod only after every step succeeded.
 */
#include "cli/ir_project.h"

#include <string_view>
#include <utility>

#include "flow/flow.h"
#include "lower/lower.h"
#include "support/error.h"
#include "support/files.h"

namespace cli {
namespace {

constexpr std::string_view kGoMod = "module velapp\n\ngo 1.23\n";

// An empty error text marks success; the module is then moved out of the binding.
flow::Module lowered(const std::string& root) {
    auto [module, error] = lower::LowerCFG(root);
    if (!error.empty()) throw support::Error(error);
    return std::move(module);
}

}  // namespace

flow::Module lowerBasicProject(const std::string& root, const std::string& projectTarget) {
    // The target is checked before lowering, so other targets fail without reading the sources.
    if (projectTarget != "basic") throw support::Error("IR2 experimental: somente alvo basic");
    return lowered(root);
}

flow::Module optimizeFlow(const flow::Module& module) {
    auto [optimized, error] = flow::Optimize(module);
    if (!error.empty()) throw support::Error(error);
    return std::move(optimized);
}

void writeFlowGoModule(const std::string& root, const std::string& dir, bool optimize) {
    flow::Module module = lowered(root);
    if (optimize) module = optimizeFlow(module);
    const auto [text, error] = flow::EmitGo(module);
    if (!error.empty()) throw support::Error(error);
    // Both files get mode 0644, and main.go is written before go.mod.
    support::writeFile(support::joinPath(dir, "main.go"), text, 0644);
    support::writeFile(support::joinPath(dir, "go.mod"), kGoMod, 0644);
}

}  // namespace cli
