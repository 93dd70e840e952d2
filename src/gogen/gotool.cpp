// The installed Go toolchain, reached as child processes of `go` and `gofmt`.
#include "gogen/gotool.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "gogen/format_cache.h"
#include "gogen/go_messages.h"
#include "gogen/go_output_paths.h"
#include "platform/host.h"
#include "platform/process.h"
#include "platform/status_line.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"

namespace compiler {
namespace {

// `path` when it names an executable file (it always holds a path separator).
std::optional<std::string> executableAt(const std::string& path) { return platform::lookPath(path); }

// gofmt of the same installation as `go`: beside the real go binary (PATH often holds
// a link to it), else in GOROOT/bin, else whichever gofmt PATH offers.
std::string findGofmt() {
    const std::string gofmt = platform::executableName("gofmt");
    if (std::optional<std::string> go = platform::lookPath(platform::executableName("go"))) {
        const std::string real = support::realPath(*go);
        if (!real.empty()) {
            if (auto beside = executableAt(support::joinPath(support::parentDir(real), gofmt))) return *beside;
        }
        try {
            if (auto inRoot = executableAt(support::joinPath(support::joinPath(goRoot(), "bin"), gofmt))) {
                return *inRoot;
            }
        } catch (const support::Error&) {
            // A broken toolchain may still have a usable gofmt on PATH.
        }
    }
    if (std::optional<std::string> onPath = platform::lookPath(gofmt)) return *onPath;
    throw support::Error(std::string(kGoMissing));
}

// gofmt names its input in every message ("<standard input>" or the file path); a
// rejected text reads as Go's go/format reports it: the first error without that
// name, and how many more there were.
std::string formatError(const std::vector<std::string_view>& lines, std::string_view inputName) {
    std::string_view first = lines.front();
    if (support::hasPrefix(first, inputName)) first.remove_prefix(inputName.size());
    std::string text(first);
    if (lines.size() > 1) text += " (and " + std::to_string(lines.size() - 1) + " more errors)";
    return text;
}

std::vector<std::string_view> nonEmptyLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::string_view line : support::split(text, '\n')) {
        if (!support::trimSpace(line).empty()) lines.push_back(line);
    }
    return lines;
}

const std::string& gofmtPath() {
    // Found once per process.
    static const std::string gofmt = findGofmt();
    return gofmt;
}

// At most this many files per gofmt run, however short their names: gofmt works through
// them in parallel, and more per run would only make its report longer to sort.
constexpr std::size_t kMaxFilesPerGofmt = 4096;

// The messages of a failed gofmt run over `files`, each file's set into `errors` in
// formatGo's wording. A message names its file, or the source file a line directive in
// it names (`sourceNames`, by the same index; may be shorter). Throws the exit when no
// message names a file (gofmt itself failed).
void collectFileErrors(std::span<const std::string> files, std::span<const std::string> sourceNames,
                       const platform::ProcessResult& result, std::span<std::optional<std::string>> errors) {
    // Longest name first, so that a path that is a prefix of another cannot take its
    // messages.
    struct Name {
        std::string prefix;
        std::size_t file;
    };
    std::vector<Name> names;
    for (std::size_t i = 0; i < files.size(); ++i) {
        names.push_back({files[i] + ":", i});
        if (i < sourceNames.size() && !sourceNames[i].empty()) names.push_back({sourceNames[i] + ":", i});
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const Name& a, const Name& b) { return a.prefix.size() > b.prefix.size(); });
    std::vector<std::vector<std::string_view>> messages(files.size());
    bool anyNamed = false;
    for (std::string_view line : nonEmptyLines(result.err)) {
        for (const Name& name : names) {
            if (support::hasPrefix(line, name.prefix)) {
                messages[name.file].push_back(line.substr(name.prefix.size()));
                anyNamed = true;
                break;
            }
        }
    }
    if (!anyNamed) throw support::Error(platform::describeExit(result));
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!messages[i].empty()) errors[i] = formatError(messages[i], "");
    }
}

}  // namespace

std::string requireGo() {
    std::optional<std::string> go = platform::lookPath(platform::executableName("go"));
    if (!go) throw support::Error(std::string(kGoMissing));
    return *go;
}

std::string goRoot() {
    platform::ProcessSpec spec;
    spec.program = "go";
    spec.args = {"env", "GOROOT"};
    spec.stdinMode = platform::Stream::Null;
    spec.stdoutMode = platform::Stream::Capture;
    spec.stderrMode = platform::Stream::Capture;
    return std::string(support::trimSpace(platform::runChecked(spec).out));
}

std::string_view targetOS() noexcept {
#if defined(_WIN32)
    return "windows";
#else
    return platform::hostOS();
#endif
}

std::string_view targetArch() noexcept {
#if defined(_WIN32)
    return "amd64";
#else
    return platform::hostArch();
#endif
}

std::vector<std::string> goBuildEnv(std::string_view goos, std::string_view goarch) {
    return {
        "GOWORK=off",
        "GOTOOLCHAIN=local",
        "GOOS=" + std::string(goos),
        "GOARCH=" + std::string(goarch),
        "CGO_ENABLED=0",
    };
}

namespace {

// `go` with `args` in `workDir`, `env` appended, standard input not connected.
platform::ProcessSpec goSpec(const std::string& workDir, std::vector<std::string> args,
                             const std::vector<std::string>& env) {
    platform::ProcessSpec spec;
    spec.program = "go";
    spec.args = std::move(args);
    spec.workDir = workDir;
    spec.extraEnv = env;
    spec.stdinMode = platform::Stream::Null;
    return spec;
}

// Runs go under a status line naming `activity` (a first build can take half a
// minute while Go fills its cache). With source paths, or a status line to keep go's
// messages from, its standard error is held and passed on once the line is erased,
// the paths restored and compile errors in the program's terms.
void runGo(platform::ProcessSpec spec, const std::vector<std::string>& sourcePaths, std::string activity) {
    // Go's own scratch folder is a temporary folder of velora's, one per run, in the
    // system's temporary folder: it goes away with the run, also after Ctrl+C or
    // SIGTERM, and nothing of Go's is left where the generated module is kept.
    const support::TempDir scratch("velora-gotmp-");
    spec.extraEnv.push_back("GOTMPDIR=" + scratch.path());
    if (sourcePaths.empty() && !platform::stderrIsTerminal()) {
        platform::runChecked(spec);
        return;
    }
    spec.stderrMode = platform::Stream::Capture;
    platform::ProcessResult result;
    {
        const platform::StatusLine status(std::move(activity));
        result = platform::runProcess(spec);
    }
    GoMessages messages{std::move(result.err), false};
    if (!sourcePaths.empty()) {
        messages = goMessagesInUserTerms(restoreSourcePaths(messages.text, spec.workDir, sourcePaths), sourcePaths);
    }
    std::cerr << messages.text << std::flush;
    if (result.exitStatus == 0) return;
    // go's exit adds nothing to its compile errors; go ended by a signal, or failing in
    // any other way, is reported by its exit.
    if (messages.compileErrors && result.signal == 0) throw GoCompileErrors(platform::describeExit(result));
    throw support::Error(platform::describeExit(result));
}

}  // namespace

void goBuild(const std::string& workDir, const std::vector<std::string>& args, const std::vector<std::string>& env,
             const std::vector<std::string>& sourcePaths) {
    runGo(goSpec(workDir, args, env), sourcePaths, "compilando com o Go…");
}

void goCheck(const std::string& workDir, const std::vector<std::string>& env,
             const std::vector<std::string>& sourcePaths) {
    // `go list -export` needs every package's export data, which only a successful
    // compile produces; it prints the package path on success, which is not wanted.
    platform::ProcessSpec spec = goSpec(workDir, {"list", "-mod=mod", "-trimpath", "-export", "."}, env);
    spec.stdoutMode = platform::Stream::Null;
    runGo(std::move(spec), sourcePaths, "verificando com o Go…");
}

std::string formatterIdentity() {
    const std::string& gofmt = gofmtPath();
    const std::optional<support::FileStamp> stamp = support::fileStamp(support::realPath(gofmt));
    if (!stamp) return "";
    return gofmt + " " + std::to_string(stamp->size) + " " + std::to_string(stamp->modifiedSeconds) + "." +
           std::to_string(stamp->modifiedNanoseconds);
}

std::string formatGo(std::string_view source, std::string_view sourceName) {
    platform::ProcessSpec spec;
    spec.program = gofmtPath();
    spec.input = std::string(source);
    spec.stdinMode = platform::Stream::Capture;
    spec.stdoutMode = platform::Stream::Capture;
    spec.stderrMode = platform::Stream::Capture;
    platform::ProcessResult result = platform::runProcess(spec);
    if (result.exitStatus != 0) {
        const std::vector<std::string_view> lines = nonEmptyLines(result.err);
        if (lines.empty()) throw support::Error(platform::describeExit(result));
        const std::string directiveName = std::string(sourceName) + ":";
        std::string_view name = "<standard input>:";
        if (!sourceName.empty() && support::hasPrefix(lines.front(), directiveName)) name = directiveName;
        throw support::Error(formatError(lines, name));
    }
    return std::move(result.out);
}

std::vector<std::optional<std::string>> formatGoFiles(const std::vector<std::string>& files,
                                                     std::optional<std::size_t> roomBytes,
                                                     const std::vector<std::string>& sourceNames) {
    std::vector<std::optional<std::string>> errors(files.size());
    if (files.empty()) return errors;

    // Files the cache answers are written at once; gofmt formats the rest.
    const std::optional<FormatCache> cache = FormatCache::forUser(gofmtPath());
    std::vector<std::string> pending;
    std::vector<std::string> pendingNames;  // their source files, where known
    std::vector<std::size_t> pendingIndex;
    std::vector<std::string> inputs;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (cache) {
            std::string input = support::readFile(files[i]);
            if (const std::optional<std::string> formatted = cache->lookup(input)) {
                if (*formatted != input) support::writeFile(files[i], *formatted);
                continue;
            }
            inputs.push_back(std::move(input));
        }
        pending.push_back(files[i]);
        pendingNames.push_back(i < sourceNames.size() ? sourceNames[i] : std::string());
        pendingIndex.push_back(i);
    }
    if (pending.empty()) return errors;

    platform::ProcessSpec spec;
    spec.program = gofmtPath();
    spec.args = {"-w"};
    spec.stdinMode = platform::Stream::Null;
    spec.stdoutMode = platform::Stream::Capture;
    spec.stderrMode = platform::Stream::Capture;
    const std::size_t room = roomBytes ? *roomBytes : platform::argumentRoom(spec);
    std::vector<std::optional<std::string>> pendingErrors(pending.size());
    std::size_t first = 0;  // index in `pending` of the batch's first file
    for (const std::span<const std::string> batch : platform::argumentBatches(pending, room, kMaxFilesPerGofmt)) {
        platform::ProcessSpec run = spec;
        run.args.insert(run.args.end(), batch.begin(), batch.end());
        const platform::ProcessResult result = platform::runProcess(run);
        if (result.exitStatus != 0) {
            collectFileErrors(batch, std::span<const std::string>(pendingNames).subspan(first, batch.size()), result,
                              std::span(pendingErrors).subspan(first, batch.size()));
        }
        first += batch.size();
    }
    for (std::size_t j = 0; j < pending.size(); ++j) {
        errors[pendingIndex[j]] = std::move(pendingErrors[j]);
        if (cache && !errors[pendingIndex[j]]) cache->store(inputs[j], support::readFile(pending[j]));
    }
    if (cache) cache->trim();
    return errors;
}

}  // namespace compiler
