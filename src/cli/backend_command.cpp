#include "cli/backend_command.h"

#include <iostream>
#include <string_view>
#include <utility>

#include "cli/command_help.h"
#include "cli/project_context.h"
#include "flow/flow.h"
#include "lower/lower.h"
#include "platform/host.h"
#include "platform/process.h"
#include "support/error.h"
#include "support/files.h"

namespace cli {
namespace {

enum class Backend { Llvm, Native, Wasm };

Backend backendNamed(const std::string& name) {
    if (name == "llvm") return Backend::Llvm;
    if (name == "native") return Backend::Native;
    if (name == "wasm") return Backend::Wasm;
    throw support::Error("backend desconhecido: " + name);
}

// The text clang gets and the suffix its source file needs for clang to read it as
// that language.
struct Emitted {
    std::string text;
    std::string_view suffix;
};

Emitted emit(Backend backend, const flow::Module& module) {
    auto [text, error] = backend == Backend::Native ? flow::EmitAMD64(module)
                                                    : flow::EmitLLVM(backend == Backend::Wasm, module);
    if (!error.empty()) throw support::Error(error);
    return {std::move(text), backend == Backend::Native ? ".s" : ".ll"};
}

// The emitted IR names no target, so that one text serves every host; clang then
// takes its own and warns that it overrides the module's, which says nothing to
// the user and is silenced.
constexpr const char* kNoTargetWarning = "-Wno-override-module";

// A WebAssembly module gets the stack a native program has (8 MiB) instead of the
// linker's 64 KiB, so that a recursion the other back ends run does not trap.
constexpr const char* kWasmStack = "-Wl,-z,stack-size=8388608";

// The optimisation level: the emitted text as it stands by default, clang's -O2 with
// --release.
std::vector<std::string> clangArguments(Backend backend, bool release, const std::string& source,
                                        const std::string& output) {
    const char* level = release ? "-O2" : "-O0";
    if (backend == Backend::Wasm) {
        // A module without an entry point: the host calls vr_main and supplies the
        // printing functions, which stay undefined imports.
        std::vector<std::string> args = {"--target=wasm32",       "-nostdlib", "-Wl,--no-entry", "-Wl,--export=vr_main",
                                         "-Wl,--allow-undefined", kWasmStack,  kNoTargetWarning};
        if (release) args.insert(args.begin(), level);
        args.insert(args.end(), {source, "-o", output});
        return args;
    }
    if (backend == Backend::Llvm) return {level, kNoTargetWarning, source, "-o", output};
    return {level, source, "-o", output};
}

}  // namespace

void backendCommand(const std::vector<std::string>& args) {
    const bool release = args.size() == 3 && args[2] == "--release";
    if (args.size() != 2 && !release) throw support::Error(usage("backend"));
    const std::string& name = args[1];
    const Backend backend = backendNamed(name);
    const std::string projectRoot = root();
    if (target(projectRoot) != "basic") throw support::Error("backend experimental: somente basic");
    if (backend == Backend::Native && (platform::hostOS() != "linux" || platform::hostArch() != "amd64")) {
        throw support::Error("native experimental: somente Linux amd64");
    }

    auto [module, lowerError] = lower::LowerCFG(projectRoot);
    if (!lowerError.empty()) throw support::Error(lowerError);
    const Emitted emitted = emit(backend, module);

    const auto clang = platform::lookPath("clang");
    if (!clang) throw support::Error("clang opcional necessário para este backend");

    // The source lives only as long as this command; the folder goes on every way out.
    const support::TempDir work("velora-backend-");
    const std::string source = support::joinPath(work.path(), "program" + std::string(emitted.suffix));
    support::writeFile(source, emitted.text, 0600);

    const std::string outputDir = support::joinPath(support::joinPath(projectRoot, "build"), name);
    support::makeDirs(outputDir, 0755);
    const std::string output = support::joinPath(outputDir, backend == Backend::Wasm ? "app.wasm" : "app.exe");

    platform::ProcessSpec spec;
    spec.program = *clang;
    spec.args = clangArguments(backend, release, source, output);
    platform::runChecked(spec);
    std::cout << output << "\n";
}

}  // namespace cli
