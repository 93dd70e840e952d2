// The installed Go toolchain, reached as child processes of `go` and `gofmt`.
#include "gogen/gotool.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "platform/host.h"
#include "platform/process.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"

namespace compiler {
namespace {

// The real file behind a path, following every symbolic link; empty on failure.
std::string realPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

// `path` when it names an executable file (it always holds a "/").
std::optional<std::string> executableAt(const std::string& path) { return platform::lookPath(path); }

// gofmt of the same installation as `go`: beside the real go binary (PATH often holds
// a link to it), else in GOROOT/bin, else whichever gofmt PATH offers.
std::string findGofmt() {
    const std::string gofmt = platform::executableName("gofmt");
    if (std::optional<std::string> go = platform::lookPath(platform::executableName("go"))) {
        const std::string real = realPath(*go);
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

// gofmt names the input "<standard input>" in every message; the message of a
// rejected text reads as Go's go/format reports it: the first error without that
// name, and how many more there were.
std::string formatError(const platform::ProcessResult& result) {
    constexpr std::string_view inputName = "<standard input>:";
    std::vector<std::string_view> lines;
    for (std::string_view line : support::split(result.err, '\n')) {
        if (!support::trimSpace(line).empty()) lines.push_back(line);
    }
    if (lines.empty()) return platform::describeExit(result);
    std::string_view first = lines.front();
    if (support::hasPrefix(first, inputName)) first.remove_prefix(inputName.size());
    std::string text(first);
    if (lines.size() > 1) text += " (and " + std::to_string(lines.size() - 1) + " more errors)";
    return text;
}

}  // namespace

std::string requireGo() {
    std::optional<std::string> go = platform::lookPath(platform::executableName("go"));
    if (!go) throw support::Error(std::string(kGoMissing));
    return *go;
}

void goVersion() {
    platform::ProcessSpec spec;
    spec.program = "go";
    spec.args = {"version"};
    platform::runChecked(spec);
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

void goBuild(const std::string& workDir, const std::vector<std::string>& args, const std::vector<std::string>& env) {
    platform::ProcessSpec spec;
    spec.program = "go";
    spec.args = args;
    spec.workDir = workDir;
    spec.extraEnv = env;
    spec.stdinMode = platform::Stream::Null;
    platform::runChecked(spec);
}

std::string formatGo(std::string_view source) {
    // Found once per process; a failed search is retried on the next call.
    static const std::string gofmt = findGofmt();
    platform::ProcessSpec spec;
    spec.program = gofmt;
    spec.input = std::string(source);
    spec.stdinMode = platform::Stream::Capture;
    spec.stdoutMode = platform::Stream::Capture;
    spec.stderrMode = platform::Stream::Capture;
    platform::ProcessResult result = platform::runProcess(spec);
    if (result.exitStatus != 0) throw support::Error(formatError(result));
    return std::move(result.out);
}

}  // namespace compiler
