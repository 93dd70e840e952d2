// velora as the user runs it, a whole process from start to exit with every file it
// reads and writes, side by side with Go's own tools in the same run:
//   - `velora build` of a generated 100-module project, unchanged and after editing one
//     module, against the `go build` it starts (timed by a wrapper `go` first on PATH);
//   - `velora check` of one 16 MB file and of a 640-module 16 MB project, with `go` and
//     `gofmt` stubbed so that only velora's part is left, against a process of Go's
//     go/parser over Go's own compiler sources;
//   - velora's lexer with its token list against go/scanner, both in process.
// Prints the figures and a table of them beside the goals. Needs go on PATH; the Go
// side is the program in bench/go, built once into the bench's temporary folder.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "corpus.h"
#include "platform/host.h"
#include "platform/process.h"
#include "project_corpus.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"
#include "syntax/token.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;

// Timed runs of each whole-process measure, after one untimed run that warms the
// system's file cache, velora's formatter cache and Go's build cache.
constexpr int kRuns = 3;
// Unchanged rebuilds are short and the noisiest of these figures: more of them.
constexpr int kUnchangedRuns = 5;

struct Tools {
    std::string velora;     // the velora beside this bench
    std::string realGo;     // go found on PATH
    std::string goRoot;
    std::string goSide;     // bench/go built: velorabench scan|parse
    std::string wrapDir;    // `go` that times the real one, gofmt linked beside it
    std::string stubDir;    // `go` and `gofmt` that succeed at once
    std::string cacheDir;   // XDG_CACHE_HOME of the stubbed runs
    std::string goLog;      // the wrapper's record
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double worst(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }
double least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// User and system time of the finished children of this process, and of theirs.
double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs `spec` to its end and returns its wall time, its processor time into `cpu`
// (on a busy machine the wall time also holds the waits for a processor); a failure
// ends the bench with the child's output, as a figure of a failed run would be
// meaningless (thrown, so that the temporary folder is removed).
double timedRun(platform::ProcessSpec spec, const char* what, double* cpu = nullptr) {
    spec.stdinMode = platform::Stream::Null;
    spec.stdoutMode = platform::Stream::Capture;
    spec.stderrMode = platform::Stream::Capture;
    platform::ProcessResult result;
    const double cpuBefore = childrenCpuSeconds();
    const double seconds = bench::secondsOf([&] { result = platform::runProcess(spec); });
    if (cpu) *cpu = childrenCpuSeconds() - cpuBefore;
    if (result.exitStatus != 0) {
        throw support::Error(std::string(what) + " failed (" + platform::describeExit(result) + "):\n" + result.out +
                             result.err);
    }
    return seconds;
}

std::string runOutput(platform::ProcessSpec spec) {
    spec.stdinMode = platform::Stream::Null;
    spec.stdoutMode = platform::Stream::Capture;
    return platform::runChecked(spec).out;
}

std::string benchGoSource() {
    const fs::path here = fs::path(__FILE__).parent_path() / "go";
    if (!fs::exists(here / "main.go")) {
        throw support::Error(std::string("bench/go not found beside ") + __FILE__);
    }
    return here.string();
}

Tools prepareTools(const std::string& temp) {
    Tools tools;
    tools.velora = support::joinPath(support::parentDir(platform::executablePath()), "velora");
    const std::optional<std::string> go = platform::lookPath("go");
    if (!go || !fs::exists(tools.velora)) {
        throw support::Error("needs go on PATH and velora beside this bench (" + tools.velora + ")");
    }
    tools.realGo = *go;
    platform::ProcessSpec env;
    env.program = tools.realGo;
    env.args = {"env", "GOROOT"};
    tools.goRoot = std::string(support::trimSpace(runOutput(env)));

    tools.wrapDir = temp + "/wrap";
    tools.stubDir = temp + "/stub";
    tools.cacheDir = temp + "/cache";
    tools.goLog = temp + "/go.log";
    support::makeDirs(tools.wrapDir);
    support::makeDirs(tools.stubDir);
    support::makeDirs(tools.cacheDir);
    tools.goSide = temp + "/velorabench";
    // The same program twice: under the name `go` it is the wrapper.
    for (const std::string& output : {tools.goSide, tools.wrapDir + "/go"}) {
        platform::ProcessSpec build;
        build.program = tools.realGo;
        build.args = {"build", "-o", output, "."};
        build.workDir = benchGoSource();
        build.extraEnv = {"GOWORK=off", "GOTOOLCHAIN=local"};
        timedRun(build, "go build of bench/go");
    }
    // velora takes gofmt from beside the go it finds, so the wrapper brings the real one.
    fs::create_symlink(support::joinPath(support::parentDir(support::realPath(tools.realGo)), "gofmt"),
                       tools.wrapDir + "/gofmt");
    // velora runs `gofmt -w FILES` and `go list -export`: a gofmt that leaves the files
    // as they are and a go that reports success keep only velora's own work.
    support::writeFile(tools.stubDir + "/go", "#!/bin/sh\nexit 0\n", 0755);
    support::writeFile(tools.stubDir + "/gofmt", "#!/bin/sh\nexit 0\n", 0755);
    return tools;
}

std::string pathWith(const std::string& first) { return "PATH=" + first + ":" + platform::getEnv("PATH"); }

// ---- velora build beside go build -------------------------------------------------

// velora's share of one `velora build` of `root`: (velora wall − go wall) / go wall.
double buildShare(const Tools& tools, const std::string& root, double* veloraWall = nullptr,
                  double* goWall = nullptr) {
    fs::remove(tools.goLog);
    platform::ProcessSpec spec;
    spec.program = tools.velora;
    spec.args = {"build"};
    spec.workDir = root;
    spec.extraEnv = {pathWith(tools.wrapDir), "VELORABENCH_REAL_GO=" + tools.realGo,
                     "VELORABENCH_LOG=" + tools.goLog};
    const double wall = timedRun(spec, "velora build");
    double go = 0;
    const std::string log = support::readFile(tools.goLog);
    for (std::string_view line : support::split(log, '\n')) {
        if (!line.empty()) go += std::strtod(std::string(line).c_str(), nullptr);
    }
    if (veloraWall) *veloraWall = wall;
    if (goWall) *goWall = go;
    return (wall - go) / go;
}

struct BuildFigures {
    std::vector<double> unchanged;
    std::vector<double> edited;
};

BuildFigures measureBuilds(const Tools& tools, const std::string& temp) {
    const std::string root = temp + "/build100";
    support::makeDirs(root);
    bench::writeProject(root, 100);
    BuildFigures figures;
    buildShare(tools, root);  // fills Go's build cache for this project
    std::printf("velora build, 100 modules, unchanged:\n");
    for (int i = 0; i < kUnchangedRuns; ++i) {
        double wall = 0, go = 0;
        figures.unchanged.push_back(buildShare(tools, root, &wall, &go));
        std::printf("  velora %7.1f ms  go build %7.1f ms  share %.2f\n", wall * 1e3, go * 1e3,
                    figures.unchanged.back());
    }
    // Each edit is new to Go's cache: the stamp differs on every run of the bench.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007;
    std::printf("velora build, 100 modules, one module edited:\n");
    for (int m = 0; m < 5; ++m) {
        const int module = m * 20 + 3;
        support::writeFile(root + "/src/m" + std::to_string(module) + "/m.vel",
                           bench::moduleText(module) + "\nfn marca() -> int {\n    return " +
                               std::to_string(stamp + m) + "\n}\n");
        double wall = 0, go = 0;
        figures.edited.push_back(buildShare(tools, root, &wall, &go));
        std::printf("  m%-3d   velora %7.1f ms  go build %7.1f ms  share %.2f\n", module, wall * 1e3, go * 1e3,
                    figures.edited.back());
    }
    return figures;
}

// ---- velora check beside go/parser ------------------------------------------------

// MB/s of a whole `velora check` of `root` (`bytes` of sources), the median of the
// timed runs, go and gofmt stubbed.
double checkRate(const Tools& tools, const std::string& root, std::size_t bytes, const char* label) {
    platform::ProcessSpec spec;
    spec.program = tools.velora;
    spec.args = {"check"};
    spec.workDir = root;
    spec.extraEnv = {pathWith(tools.stubDir), "XDG_CACHE_HOME=" + tools.cacheDir};
    timedRun(spec, "velora check");
    std::vector<double> rates;
    std::vector<double> cpuRates;
    for (int i = 0; i < kRuns; ++i) {
        double cpu = 0;
        rates.push_back(static_cast<double>(bytes) / 1e6 / timedRun(spec, "velora check", &cpu));
        cpuRates.push_back(static_cast<double>(bytes) / 1e6 / cpu);
    }
    std::printf("velora check, %s, %.1f MB: %.1f MB/s (runs %.1f to %.1f; by processor time %.1f MB/s)\n", label,
                static_cast<double>(bytes) / 1e6, median(rates), least(rates), worst(rates), median(cpuRates));
    return median(rates);
}

// A module of about `bytes`: the project corpus' module with the single-file
// corpus' declarations after it (its `main` left out).
std::string largeModule(int m, std::size_t bytes) {
    std::string text = bench::moduleText(m);
    const std::string body = bench::generateSource(bytes > text.size() ? bytes - text.size() : 0);
    return text + "\n" + body.substr(body.find("}\n\n") + 3);
}

std::size_t writeLargeProject(const std::string& root, int modules, std::size_t bytes) {
    bench::writeProject(root, modules);
    std::size_t total = support::readFile(root + "/main.vel").size();
    for (int m = 0; m < modules; ++m) {
        const std::string text = largeModule(m, bytes / static_cast<std::size_t>(modules));
        support::writeFile(root + "/src/m" + std::to_string(m) + "/m.vel", text);
        total += text.size();
    }
    return total;
}

struct GoSide {
    double bytes = 0;
    double seconds = 0;
    double count = 0;
};

GoSide goSideRun(const Tools& tools, const char* mode, int rounds) {
    platform::ProcessSpec spec;
    spec.program = tools.goSide;
    spec.args = {mode, std::to_string(rounds), tools.goRoot + "/src/cmd/compile"};
    GoSide side;
    double errors = 0;
    if (std::sscanf(runOutput(spec).c_str(), "%lf %lf %lf %lf", &side.bytes, &side.count, &side.seconds, &errors) !=
        4) {
        throw support::Error(std::string("unexpected output of velorabench ") + mode);
    }
    if (errors != 0) std::printf("  (go %s reported errors in %.0f files)\n", mode, errors);
    return side;
}

// MB/s of a whole process of go/parser over Go's compiler sources, the median of the
// timed runs.
double goParserRate(const Tools& tools, double* bytes) {
    const GoSide side = goSideRun(tools, "parse", 1);
    *bytes = side.bytes;
    platform::ProcessSpec spec;
    spec.program = tools.goSide;
    spec.args = {"parse", "1", tools.goRoot + "/src/cmd/compile"};
    std::vector<double> rates;
    std::vector<double> cpuRates;
    for (int i = 0; i < kRuns; ++i) {
        double cpu = 0;
        rates.push_back(side.bytes / 1e6 / timedRun(spec, "go/parser", &cpu));
        cpuRates.push_back(side.bytes / 1e6 / cpu);
    }
    std::printf(
        "go/parser process, %s/src/cmd/compile, %.0f files, %.1f MB: %.1f MB/s (runs %.1f to %.1f; by processor "
        "time %.1f MB/s, its collector runs beside it)\n",
        tools.goRoot.c_str(), side.count, side.bytes / 1e6, median(rates), least(rates), worst(rates),
        median(cpuRates));
    return median(rates);
}

// gofmt -l over the same files, a whole process (it formats files in parallel).
void gofmtRate(const Tools& tools, double bytes) {
    std::vector<std::string> files;
    const fs::path compile = fs::path(tools.goRoot) / "src/cmd/compile";
    for (auto it = fs::recursive_directory_iterator(compile); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_directory() && it->path().filename() == "testdata") {
            it.disable_recursion_pending();
        } else if (it->is_regular_file() && it->path().extension() == ".go") {
            files.push_back(it->path().string());
        }
    }
    platform::ProcessSpec spec;
    spec.program = support::joinPath(support::parentDir(support::realPath(tools.realGo)), "gofmt");
    spec.args = {"-l"};
    spec.args.insert(spec.args.end(), files.begin(), files.end());
    timedRun(spec, "gofmt -l");
    std::vector<double> rates;
    for (int i = 0; i < kRuns; ++i) rates.push_back(bytes / 1e6 / timedRun(spec, "gofmt -l"));
    std::printf("gofmt -l process, the same files: %.1f MB/s\n", median(rates));
}

// ---- lexer beside go/scanner ------------------------------------------------------

double lexerRate(std::size_t bytes) {
    const std::string source = bench::generateSource(bytes);
    std::size_t tokens = 0;
    const double best = bench::bestSeconds(5, [&] {
        tokens = compiler::lex(source).size();
        return tokens;
    });
    const double rate = static_cast<double>(source.size()) / 1e6 / best;
    std::printf("velora lexer in process, %.1f MB, %zu tokens: %.1f MB/s\n", static_cast<double>(source.size()) / 1e6,
                tokens, rate);
    return rate;
}

double scannerRate(const Tools& tools) {
    const GoSide side = goSideRun(tools, "scan", 5);
    const double rate = side.bytes / 1e6 / side.seconds;
    std::printf("go/scanner in process, %.1f MB, %.0f tokens: %.1f MB/s\n", side.bytes / 1e6, side.count, rate);
    return rate;
}

}  // namespace

int main() {
    try {
        support::TempDir temp("velora-process-bench-");
        const Tools tools = prepareTools(temp.path());

        const BuildFigures builds = measureBuilds(tools, temp.path());

        const std::string single = temp.path() + "/single";
        support::makeDirs(single);
        const std::string source = bench::generateSource(16u << 20);
        support::writeFile(single + "/main.vel", source);
        const double singleRate = checkRate(tools, single, source.size(), "one file");
        double goBytes = 0;
        const double parserRate = goParserRate(tools, &goBytes);
        gofmtRate(tools, goBytes);

        const std::string many = temp.path() + "/project640";
        support::makeDirs(many);
        const std::size_t manyBytes = writeLargeProject(many, 640, 16u << 20);
        const double manyRate = checkRate(tools, many, manyBytes, "640 modules");

        const double lexer = lexerRate(16u << 20);
        const double scanner = scannerRate(tools);

        char cell[5][96];
        std::snprintf(cell[0], sizeof cell[0], "%.2f–%.2f (median %.2f)", least(builds.unchanged),
                      worst(builds.unchanged), median(builds.unchanged));
        std::snprintf(cell[1], sizeof cell[1], "median %.2f, worst %.2f", median(builds.edited),
                      worst(builds.edited));
        std::snprintf(cell[2], sizeof cell[2], "%.0f MB/s, %.2f× Go's parser (%.0f MB/s)", singleRate,
                      singleRate / parserRate, parserRate);
        std::snprintf(cell[3], sizeof cell[3], "%.0f MB/s", manyRate);
        std::snprintf(cell[4], sizeof cell[4], "%.2f× (%.0f vs %.0f MB/s)", lexer / scanner, lexer, scanner);
        std::printf("\n| measure | now | goal |\n|---|---|---|\n");
        std::printf("| velora's share of an unchanged rebuild | %s | ≤ 0.30 |\n", cell[0]);
        std::printf("| the same after editing one module (5 edits) | %s | ≤ 0.25 in every case |\n", cell[1]);
        std::printf("| `velora check`, whole process, one 16 MB file | %s | ≥ 100 MB/s, ≥ 3.75× |\n", cell[2]);
        std::printf("| the same, a 640-module 16 MB project | %s | ≥ 80 MB/s |\n", cell[3]);
        std::printf("| lexer with its token list vs Go's scanner | %s | ≥ 3× |\n", cell[4]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
