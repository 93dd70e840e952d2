/*
 * Turns the project's sources into a Go module, compiles it with the Go toolchain, and then
 * reports, runs or serves the result. buildCommand reads the project root and target, checks the
 * words with checkBuildWords, and either goes straight to buildEntryMode (with --ir, always as
 * basic) or through build, which splits api and fullstack into backend and frontend builds.
 * buildEntryMode generates into a temporary folder for check and for the flow module, and
 * otherwise into a KeptTree under build/. linkEntry then runs go build and adds the front end's
 * files. runTests builds and runs each test file on its own, counting passes.
 */
#include "cli/build_commands.h"

#include <chrono>
#include <iostream>

#include "cli/command_help.h"
#include "cli/frontend_assets.h"
#include "cli/ir_project.h"
#include "cli/project_context.h"
#include "cli/run_program.h"
#include "gogen/gotool.h"
#include "gogen/kept_tree.h"
#include "gogen/project_generation.h"
#include "platform/process.h"
#include "platform/static_server.h"
#include "support/duration.h"
#include "support/error.h"
#include "support/files.h"
#include "support/version.h"

namespace cli {
namespace {

using support::Error;
using support::joinPath;

// The words after run, build and check: none, --ir, or --ir --optimize. The flow
// module path exists for basic projects only.
BuildMode checkBuildWords(const std::vector<std::string>& args, const std::string& target) {
    // args[0] is the command word, so this counts only what follows it; {"build", "--ir"} gives 1.
    const std::size_t words = args.size() - 1;
    const bool valid = words == 0 || (words == 1 && args[1] == "--ir") ||
                       (words == 2 && args[1] == "--ir" && args[2] == "--optimize");
    // Any other shape, such as "--optimize" alone or the two words swapped, reports the command's
    // usage text.
    if (!valid) throw Error(usage(args[0]));
    if (words == 0) return {};
    // Reached only with valid words that include --ir, so a plain build passes here for every
    // target.
    if (target != "basic") throw Error("IR2 experimental: somente alvo basic; use o comando sem --ir");
    // "run --ir --optimize" on a basic project gives {ir = true, optimize = true}.
    return {true, words == 2};
}

// Serves the built front end until the program is stopped.
void serveFrontend(const std::string& buildDir) {
    std::cout << "Frontend: http://127.0.0.1:3000" << std::endl;
    platform::StaticServer server(buildDir);
    // Host and port are fixed and match the address printed above; serve does not return while the
    // server runs.
    server.bind("127.0.0.1", 3000);
    server.serve();
}

// Links the module generated in `workDir` into `outputDir`, with a front end's files.
std::string linkEntry(const std::string& root, const std::string& workDir, bool frontend,
                      const std::string& outputDir, const std::vector<std::string>& env,
                      const std::vector<std::string>& sources) {
    support::makeDirs(outputDir);
    // A front end always links app.wasm; other targets take the project folder's base name, so a
    // root ending in "loja" gives "loja.exe".
    const std::string output =
        joinPath(outputDir, frontend ? std::string("app.wasm") : support::baseName(root) + ".exe");
    // -trimpath keeps local folder paths out of the binary, and -s -w strip its symbol and debug
    // tables.
    compiler::goBuild(workDir, {"build", "-mod=mod", "-trimpath", "-ldflags=-s -w", "-o", output, "."}, env,
                      sources);
    // The assets are written only after go build returns, so a failed link leaves none behind.
    if (frontend) writeFrontendAssets(root, outputDir);
    return output;
}

}  // namespace

std::string buildEntryMode(const std::string& root, const std::string& target, bool check,
                           const std::string& entry, const std::string& outputDir, BuildMode mode) {
    // api and fullstack must already have been split by build into these targets; they are refused
    // here.
    if (target != "basic" && target != "backend" && target != "frontend") {
        throw Error("alvo ainda não suportado: " + target);
    }
    compiler::requireGo();
    const bool frontend = target == "frontend";
    // The front end is built for js/wasm; every other target uses the host's OS and architecture.
    std::vector<std::string> env = compiler::goBuildEnv(frontend ? "js" : compiler::targetOS(),
                                                        frontend ? "wasm" : compiler::targetArch());
    // check keeps nothing in build/, and the flow module is built from nothing: both
    // generate into a temporary folder.
    if (check || mode.ir) {
        support::TempDir temp("velora-");
        // The .vel paths let Go's messages name the sources; the flow module's Go text
        // carries no line directives, so it has none.
        std::vector<std::string> sources;
        if (mode.ir) {
            writeFlowGoModule(root, temp.path(), mode.optimize);
        } else {
            sources = compiler::GenerateEntry(root, temp.path(), target, entry);
        }
        if (check) {
            compiler::goCheck(temp.path(), env, sources);
            // check links nothing, so the returned path is empty.
            return "";
        }
        // Linked from the temporary folder while temp is still in scope.
        return linkEntry(root, temp.path(), frontend, outputDir, env, sources);
    }
    // build and run keep the generated module per target under build/, held by this
    // build until the program is linked: an unchanged rebuild writes nothing there.
    const std::string identity = compiler::formatterIdentity();
    compiler::KeptTree tree(root, target,
                            identity.empty() ? "" : std::string(support::kVersion) + " " + identity);
    const std::vector<std::string> sources = compiler::GenerateEntry(root, tree, target, entry);
    return linkEntry(root, tree.path(), frontend, outputDir, env, sources);
}

std::string build(const std::string& root, const std::string& target, bool check) {
    const std::string buildDir = joinPath(root, "build");
    const std::string main = joinPath(root, "main.vel");
    if (target == "api") return buildEntryMode(root, "backend", check, main, buildDir);
    if (target == "fullstack") {
        // The web half goes into build/web and its path is dropped, so the returned path is the
        // backend's; if this build throws, the backend is never built.
        buildEntryMode(root, "frontend", check, joinPath(joinPath(joinPath(root, "src"), "frontend"), "main.vel"),
                       joinPath(buildDir, "web"));
        return buildEntryMode(root, "backend", check, main, buildDir);
    }
    return buildEntryMode(root, target, check, main, buildDir);
}

void runTest(const std::string& root, const std::string& testFile) {
    support::TempDir temp("velora-test-");
    // Each test is generated as a basic program, whatever the project's target.
    const std::vector<std::string> sources = compiler::GenerateEntry(root, temp.path(), "basic", testFile);
    const std::string binary = joinPath(temp.path(), "testbin.exe");
    // The environment is spelled out here: cgo off, no Go workspace, and only the local toolchain.
    compiler::goBuild(temp.path(), {"build", "-mod=mod", "-trimpath", "-o", binary, "."},
                      {"GOOS=" + std::string(compiler::targetOS()), "GOARCH=" + std::string(compiler::targetArch()),
                       "CGO_ENABLED=0", "GOWORK=off", "GOTOOLCHAIN=local"},
                      sources);
    platform::ProcessSpec spec;
    spec.program = binary;
    spec.workDir = root;
    // A null stdin keeps a test that reads input from waiting on the console.
    spec.stdinMode = platform::Stream::Null;
    // A support::Error thrown while building or running this file is caught by runTests and
    // reported as FAIL for it.
    platform::runChecked(spec);
}

void runTests(const std::string& root) {
    const std::vector<std::string> files = sourceFiles(root, "tests", "_test.vel");
    if (files.empty()) {
        std::cout << "Nenhum teste encontrado (tests/*_test.vel).\n";
        return;
    }
    std::size_t passed = 0;
    for (const std::string& file : files) {
        // Timed from before generation, so the elapsed time includes compiling the test.
        const auto start = std::chrono::steady_clock::now();
        try {
            runTest(root, file);
            ++passed;
            std::cout << "PASS " << file << " ("
                      << support::formatElapsedMillis(std::chrono::steady_clock::now() - start) << ")\n";
        } catch (const Error& e) {
            std::cout << "FAIL " << file << ": " << e.text() << "\n";
        }
        // Flushed after each file so progress shows while later tests are still building.
        std::cout.flush();
    }
    std::cout << passed << "/" << files.size() << " testes aprovados.\n";
    // Thrown only after every file has run and the summary is printed.
    if (passed != files.size()) throw Error("falhas nos testes");
}

void buildCommand(const std::vector<std::string>& args) {
    const std::string projectRoot = root();
    const std::string projectTarget = target(projectRoot);
    // The words are checked before anything is built, so --ir on a non-basic project fails here.
    const BuildMode mode = checkBuildWords(args, projectTarget);
    const std::string& command = args[0];
    const bool check = command == "check";
    const std::string output =
        mode.ir ? buildEntryMode(projectRoot, "basic", check, joinPath(projectRoot, "main.vel"),
                                 joinPath(projectRoot, "build"), mode)
                : build(projectRoot, projectTarget, check);
    if (command == "check") {
        std::cout << "Verificação concluída.\n";
    } else if (command == "build") {
        std::cout << "Compilado: " << output << "\n";
    } else if (projectTarget == "frontend") {
        // run on a frontend project serves the folder holding app.wasm instead of starting a
        // program; fullstack runs its backend executable.
        serveFrontend(support::parentDir(output));
    } else {
        run(output, {}, projectRoot);  // in the project root, with the console's streams
    }
}

void testCommand(const std::vector<std::string>& args) {
    const std::string projectRoot = root();
    // test takes no words after its own.
    if (args.size() > 1) throw Error(usage("test"));
    runTests(projectRoot);
}

}  // namespace cli
