/*
 * Judges whether generated Go modules compile by running the go tool under coreutils' timeout. The
 * GoJudge constructor checks that timeout and go exist and prepares two environments, one for the
 * host target and one for js/wasm, with GOFLAGS cleared and GOCACHE named outright. build judges
 * one module with a real go build. compileAll splits the modules by their frontend flag and hands
 * each group to compileGroup. compileGroup copies the eligible modules into one batch module, each
 * as its own package mutK sharing one stdlib copy, runs a single go list -export, and maps the
 * errors reported back to each module; modules it skips stay without a verdict.
 */
#include "oracle/go_verdict.h"

#include <nlohmann/json.hpp>

#include "gogen/gotool.h"
#include "platform/process.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"

namespace oracle {
namespace {

using support::joinPath;

// Only modules whose go.mod is exactly this text join a batch, and the batch gets the same file,
// so the velapp/... import paths still resolve there.
constexpr std::string_view kPlainGoMod = "module velapp\n\ngo 1.23\n";

// `go` with `args` under coreutils' timeout: TERM after the limit, KILL 5 s later.
platform::ProcessResult runGo(const std::vector<std::string>& args, const std::string& workDir,
                              const std::vector<std::string>& env, const std::string& timeout) {
    platform::ProcessSpec spec;
    spec.program = "timeout";
    spec.args = {"-k", "5", timeout, "go"};
    spec.args.insert(spec.args.end(), args.begin(), args.end());
    spec.workDir = workDir;
    spec.extraEnv = env;
    spec.stdinMode = platform::Stream::Null;
    spec.stdoutMode = platform::Stream::Capture;
    spec.stderrMode = platform::Stream::Capture;
    platform::ProcessResult result = platform::runProcess(spec);
    // Exit status 124 means timeout ended go at the limit, and a signal means it was killed; both
    // become an error instead of a verdict.
    if (result.exitStatus == 124 || result.signal != 0) {
        throw support::Error("go " + args.front() + " passou de " + timeout + " s em " + workDir);
    }
    return result;
}

// Expects path to lie under root: root "/a" and path "/a/b/c.go" give "b/c.go".
std::string relativeTo(const std::string& root, const std::string& path) { return path.substr(root.size() + 1); }

// Whether the main package (the module's top folder) declares func main: without it
// the compile passes and only the link fails.
bool declaresMain(const std::string& moduleDir) {
    for (const support::DirEntry& entry : support::listDir(moduleDir)) {
        if (entry.kind != support::WalkEntry::Kind::File || !support::hasSuffix(entry.name, ".go")) continue;
        const std::string text = support::readFile(joinPath(moduleDir, entry.name));
        if (text.find("\nfunc main() {") != std::string::npos) return true;
    }
    return false;
}

void copyTree(const std::string& from, const std::string& to) {
    for (const support::WalkEntry& entry : support::walkSorted(from)) {
        const std::string target = joinPath(to, relativeTo(from, entry.path));
        if (entry.kind == support::WalkEntry::Kind::Directory) {
            support::makeDirs(target);
        } else if (entry.kind == support::WalkEntry::Kind::File) {
            support::writeFile(target, support::readFile(entry.path));
        }
    }
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The objects of `go list -json`, one after another: each ends with a "}" line.
std::vector<nlohmann::json> listObjects(std::string_view out) {
    std::vector<nlohmann::json> objects;
    std::size_t start = 0;
    // Cuts the output at each "\n}\n" and parses every piece as one object; any text after the
    // last closing line is ignored.
    for (std::size_t at = out.find("\n}\n"); at != std::string_view::npos; at = out.find("\n}\n", start)) {
        objects.push_back(nlohmann::json::parse(out.substr(start, at + 3 - start)));
        start = at + 3;
    }
    return objects;
}

}  // namespace

GoJudge::GoJudge(int timeoutSeconds) : timeout_(std::to_string(timeoutSeconds)) {
    if (!platform::lookPath("timeout")) throw support::Error("timeout (coreutils) não encontrado no PATH");
    compiler::requireGo();
    env_ = compiler::goBuildEnv(compiler::targetOS(), compiler::targetArch());
    // The second environment is for frontend modules, which compile for js/wasm.
    wasmEnv_ = compiler::goBuildEnv("js", "wasm");
    // Go's build cache named outright: the oracle moves the user cache folder of
    // velora's own formatter cache, which would otherwise move Go's too.
    platform::ProcessSpec spec;
    spec.program = "go";
    spec.args = {"env", "GOCACHE"};
    spec.stdinMode = platform::Stream::Null;
    spec.stdoutMode = platform::Stream::Capture;
    spec.stderrMode = platform::Stream::Capture;
    const std::string cache(support::trimSpace(platform::runChecked(spec).out));
    for (std::vector<std::string>* env : {&env_, &wasmEnv_}) {
        // An empty GOFLAGS keeps the user's own go flags out of the verdicts.
        env->push_back("GOFLAGS=");
        if (!cache.empty()) env->push_back("GOCACHE=" + cache);
    }
}

GoVerdict GoJudge::build(const std::string& moduleDir, bool frontend) const {
    const std::string binary = joinPath(moduleDir, "oracle-build.exe");
    const platform::ProcessResult result =
        runGo({"build", "-mod=mod", "-o", binary, "."}, moduleDir, env(frontend), timeout_);
    // The binary only proves that linking succeeded; it is deleted, and only the exit status and
    // the messages remain.
    support::removeFile(binary);
    // Messages are standard error followed by standard output.
    return {result.exitStatus == 0, result.err + result.out};
}

std::vector<std::optional<GoVerdict>> GoJudge::compileAll(const std::vector<std::string>& moduleDirs,
                                                          const std::vector<bool>& frontend,
                                                          const std::string& batchDir) const {
    std::vector<std::optional<GoVerdict>> verdicts(moduleDirs.size());
    // Host modules are batched first, frontend modules second, since each group needs its own
    // environment.
    for (const bool wasm : {false, true}) {
        std::vector<std::string> group;
        std::vector<std::size_t> indexes;
        for (std::size_t k = 0; k < moduleDirs.size(); ++k) {
            if (frontend[k] != wasm) continue;
            group.push_back(moduleDirs[k]);
            indexes.push_back(k);
        }
        if (group.empty()) continue;
        // The frontend batch uses a sibling folder named batchDir-frontend; each batch folder is
        // removed once judged.
        const std::string dir = batchDir + (wasm ? "-frontend" : "");
        const std::vector<std::optional<GoVerdict>> found = compileGroup(group, dir, wasm);
        support::removeAll(dir);
        // Puts each group verdict back at its module's position in the caller's list.
        for (std::size_t j = 0; j < indexes.size(); ++j) verdicts[indexes[j]] = found[j];
    }
    return verdicts;
}

std::vector<std::optional<GoVerdict>> GoJudge::compileGroup(const std::vector<std::string>& moduleDirs,
                                                            const std::string& batchDir, bool frontend) const {
    std::vector<std::optional<GoVerdict>> verdicts(moduleDirs.size());
    support::makeDirs(batchDir);
    support::writeFile(joinPath(batchDir, "go.mod"), kPlainGoMod);
    bool haveStdlib = false;
    std::vector<bool> inBatch(moduleDirs.size(), false);
    for (std::size_t k = 0; k < moduleDirs.size(); ++k) {
        const std::string& dir = moduleDirs[k];
        // Modules with another go.mod or without func main are not batched; their verdict stays
        // empty.
        if (support::readFile(joinPath(dir, "go.mod")) != kPlainGoMod || !declaresMain(dir)) continue;
        if (!haveStdlib) {
            // The stdlib tree is copied once, from the first eligible module; the others import
            // this same copy.
            copyTree(joinPath(dir, "stdlib"), joinPath(batchDir, "stdlib"));
            haveStdlib = true;
        }
        // k is the index within this group, so package names are unique inside one batch.
        const std::string package = "mut" + std::to_string(k);
        for (const support::WalkEntry& entry : support::walkSorted(dir)) {
            const std::string relative = relativeTo(dir, entry.path);
            if (entry.kind != support::WalkEntry::Kind::File || !support::hasSuffix(relative, ".go") ||
                support::hasPrefix(relative, "stdlib/")) {
                continue;
            }
            const std::string target = joinPath(joinPath(batchDir, package), relative);
            support::makeDirs(support::parentDir(target));
            // Rewrites imports into the module's own package: "velapp/src/x" becomes
            // "velapp/mut3/src/x".
            support::writeFile(target, replaceAll(support::readFile(entry.path), "\"velapp/src/",
                                                  "\"velapp/" + package + "/src/"));
        }
        inBatch[k] = true;
    }
    // With no eligible module, go is never run and every verdict stays empty.
    if (!haveStdlib) return verdicts;

    // -e makes go list report package errors in the JSON instead of stopping; -export makes it
    // compile each package, so compile errors surface.
    const platform::ProcessResult result = runGo(
        {"list", "-mod=mod", "-e", "-export", "-json=ImportPath,Error,DepsErrors", "./mut..."}, batchDir,
        env(frontend), timeout_);
    // A failing go list leaves all verdicts empty.
    if (result.exitStatus != 0) return verdicts;
    std::vector<bool> listed(moduleDirs.size(), false);
    // Each module counts as building until an error is found for one of its packages.
    std::vector<GoVerdict> found(moduleDirs.size(), GoVerdict{true, ""});
    std::vector<std::string> dependencyErrors(moduleDirs.size());
    for (const nlohmann::json& object : listObjects(result.out)) {
        const std::string path = object.value("ImportPath", "");
        if (!support::hasPrefix(path, "velapp/mut")) continue;
        const std::string rest = path.substr(std::string_view("velapp/mut").size());
        // The digits after "mut" pick the module: "velapp/mut12/src/a" gives 12.
        const std::size_t k = std::stoul(rest.substr(0, rest.find('/')));
        if (k >= moduleDirs.size() || !inBatch[k]) continue;
        listed[k] = true;
        if (object.contains("Error")) {
            found[k].builds = false;
            found[k].messages += object["Error"].value("Err", "");
        }
        if (object.contains("DepsErrors")) {
            found[k].builds = false;
            for (const nlohmann::json& error : object["DepsErrors"]) dependencyErrors[k] += error.value("Err", "");
        }
    }
    for (std::size_t k = 0; k < moduleDirs.size(); ++k) {
        // A module none of whose packages was listed keeps an empty verdict.
        if (!listed[k]) continue;
        // A module's own package errors take precedence; dependency errors are used only when it
        // reports none of its own.
        if (!found[k].builds && found[k].messages.empty()) found[k].messages = dependencyErrors[k];
        verdicts[k] = found[k];
    }
    return verdicts;
}

}  // namespace oracle
