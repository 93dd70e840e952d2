// How `ir --cfg` grows with one long function: main.vel of 10,000, 40,000 and 160,000
// consecutive `if`s in main, each comparing and maybe assigning one variable (three
// blocks and four slots per `if`). Each size runs in a fresh process, which lowers the
// project to the flow module (Verify included, as the command does), verifies the
// module on its own (best of three) and writes the JSON the command prints. Each line
// gives the times, the time per `if` and the peak resident memory of that process,
// with ratios per `if` to the first line. With the initialisation analysis of Verify
// linear in the function, the time ratio stays near 1.00 and the memory ratio at or
// below it (the fixed part of the memory weighs less as the function grows).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "lower/lower.h"
#include "platform/host.h"
#include "platform/process.h"
#include "support/files.h"
#include "timing.h"

namespace {

std::string ifsSource(int count) {
    std::string text = "fn main() {\n    let x = 0\n";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += "    if x > " + n + " {\n        x = " + n + "\n    }\n";
    }
    return text + "    print(x)\n}\n";
}

// The child: prints seconds of lowering, of Verify alone and of the JSON, then the
// peak megabytes after lowering and at the end.
int runOne(int count) {
    support::TempDir temp("velora-bench-");
    const std::string root = temp.path() + "/projeto";
    support::makeDirs(root);
    support::writeFile(root + "/main.vel", ifsSource(count));
    flow::Module module;
    const double lowering = bench::secondsOf([&] {
        auto [lowered, error] = lower::LowerCFG(root);
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        module = std::move(lowered);
    });
    const double loweringPeak = bench::peakMegabytes();
    const double verify = bench::bestSeconds(3, [&] {
        if (!flow::Verify(module).empty()) std::exit(1);
    });
    std::size_t bytes = 0;
    const double json = bench::secondsOf([&] { bytes = flow::WriteJSON(module, true).size(); });
    std::printf("%.6f %.6f %.6f %.1f %.1f %zu\n", lowering, verify, json, loweringPeak, bench::peakMegabytes(), bytes);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--one") return runOne(std::atoi(argv[2]));

    std::printf("ir --cfg of main with N consecutive ifs, one fresh process per size\n");
    std::printf("%8s %10s %8s %8s %9s %7s %11s %11s %7s\n", "ifs", "lower+ver", "Verify", "JSON", "µs/if", "ratio",
                "peak lower", "peak total", "ratio");
    double firstTime = 0;
    double firstPeak = 0;
    for (const int count : {10000, 40000, 160000}) {
        platform::ProcessSpec child;
        child.program = platform::executablePath();
        child.args = {"--one", std::to_string(count)};
        child.stdoutMode = platform::Stream::Capture;
        double lowering = 0, verify = 0, json = 0, loweringPeak = 0, peak = 0;
        std::size_t bytes = 0;
        const std::string out = platform::runChecked(child).out;
        if (std::sscanf(out.c_str(), "%lf %lf %lf %lf %lf %zu", &lowering, &verify, &json, &loweringPeak, &peak,
                        &bytes) != 6) {
            std::fprintf(stderr, "unexpected child output: %s\n", out.c_str());
            return 1;
        }
        const double perIf = (lowering + json) / count;
        const double peakPerIf = peak / count;
        if (firstTime == 0) {
            firstTime = perIf;
            firstPeak = peakPerIf;
        }
        std::printf("%8d %8.1fms %6.1fms %6.1fms %9.2f %7.2f %8.1f MB %8.1f MB %7.2f\n", count, lowering * 1e3,
                    verify * 1e3, json * 1e3, perIf * 1e6, perIf / firstTime, loweringPeak, peak, peakPerIf / firstPeak);
    }
    return 0;
}
