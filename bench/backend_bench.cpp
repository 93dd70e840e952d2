// Run time of one compute-heavy integer program (a long loop of arithmetic through a
// call, and a doubly recursive function) built four ways by velora: the Go
// translation (`build`), the flow module through Go (`build --ir`), and the native
// back ends `backend llvm` and `backend native` (clang -O0, no optimizer). A finding,
// not a target: the table shows what the unoptimised back ends cost against Go.
//
// Usage: backend_bench [path/to/velora]; by default the velora next to this program.
// Needs go and clang 15+ on PATH; a way that cannot be built is reported and skipped.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/process.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"

namespace {

constexpr std::string_view kProgram = R"(fn passo(x: int, k: int) -> int {
    return x * 6364136223846793005 + k
}

fn fib(n: int) -> int {
    if n < 2 {
        return n
    }
    return fib(n - 1) + fib(n - 2)
}

fn main() {
    let x = 1
    let i = 0
    while i < 300000000 {
        x = passo(x, i)
        i += 1
    }
    print(x)
    print(fib(35))
}
)";

constexpr int kRounds = 3;

struct Way {
    const char* label;
    std::vector<std::string> args;
    std::string_view prefix;  // what velora prints before the output path
};

platform::ProcessResult captured(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& workDir) {
    platform::ProcessSpec spec;
    spec.program = program;
    spec.args = args;
    spec.workDir = workDir;
    spec.stdinMode = platform::Stream::Null;
    spec.stdoutMode = platform::Stream::Capture;
    spec.stderrMode = platform::Stream::Capture;
    return platform::runProcess(spec);
}

// The best of kRounds runs of `executable`, in seconds; its output in `out`.
double bestRun(const std::string& executable, const std::string& workDir, std::string& out) {
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const platform::ProcessResult result = captured(executable, {}, workDir);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (result.exitStatus != 0) throw support::Error(executable + ": " + platform::describeExit(result));
        if (elapsed.count() < best) best = elapsed.count();
        out = result.out;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string velora =
        argc > 1 ? argv[1] : support::joinPath(support::parentDir(platform::executablePath()), "velora");
    const support::TempDir temp("velora-bench-");
    const std::string project = support::joinPath(temp.path(), "bench");
    support::makeDirs(project);
    support::writeFile(support::joinPath(project, "velora.toml"), "");
    support::writeFile(support::joinPath(project, "main.vel"), kProgram);

    const std::vector<Way> ways = {
        {"Go (build)", {"build"}, "Compilado: "},
        {"IR2 + Go (build --ir)", {"build", "--ir"}, "Compilado: "},
        {"backend llvm (clang -O0)", {"backend", "llvm"}, ""},
        {"backend native", {"backend", "native"}, ""},
    };
    std::printf("%-26s %10s %8s\n", "caminho", "segundos", "vs Go");
    double goSeconds = 0;
    std::string goOutput;
    for (const Way& way : ways) {
        try {
            // Each way is run right after it is built: build and build --ir write the
            // same output file.
            const platform::ProcessResult built = captured(velora, way.args, project);
            if (built.exitStatus != 0) throw support::Error(std::string(support::trimSpace(built.err)));
            std::string_view path = support::trimSpace(built.out);
            path = path.substr(path.rfind('\n') + 1);
            if (!support::hasPrefix(path, way.prefix)) throw support::Error("saída inesperada: " + built.out);
            path.remove_prefix(way.prefix.size());
            std::string out;
            const double seconds = bestRun(std::string(path), project, out);
            if (&way == &ways.front()) {
                goSeconds = seconds;
                goOutput = out;
            }
            if (goSeconds == 0) {
                std::printf("%-26s %10.3f %8s\n", way.label, seconds, "-");
                continue;
            }
            std::printf("%-26s %10.3f %7.2fx%s\n", way.label, seconds, seconds / goSeconds,
                        out == goOutput ? "" : "  (saída diferente!)");
        } catch (const support::Error& e) {
            std::printf("%-26s indisponível: %s\n", way.label, std::string(e.text()).c_str());
        }
    }
    return 0;
}
