// How `fmt` grows with nesting: main.vel of 10,000, 40,000 and 160,000 nested `if`
// blocks, written flush left, formatted in a fresh process per size. Each line gives
// the time, the time per level, the peak resident memory of that process and the size
// of the formatted text, with ratios to the first line: indentation that stops growing
// at 32 levels keeps the time, the memory and the text linear in the depth.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host.h"
#include "platform/process.h"
#include "syntax/formatter.h"
#include "timing.h"

namespace {

std::string nestedSource(int levels) {
    std::string text = "fn main() {\n";
    for (int i = 0; i < levels; ++i) text += "if true {\n";
    text += "print(1)\n";
    for (int i = 0; i < levels; ++i) text += "}\n";
    return text + "}\n";
}

// The child: prints seconds, peak megabytes and the bytes of the formatted text.
int runOne(int levels) {
    const std::string source = nestedSource(levels);
    std::size_t bytes = 0;
    const double seconds = bench::secondsOf([&] { bytes = compiler::FormatIndent(source).size(); });
    std::printf("%.6f %.1f %zu %zu\n", seconds, bench::peakMegabytes(), bytes, source.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--one") return runOne(std::atoi(argv[2]));

    std::printf("fmt of main with N nested if blocks, one fresh process per size\n");
    std::printf("%8s %10s %10s %7s %10s %7s %12s %12s\n", "levels", "time", "ns/level", "ratio", "peak", "ratio",
                "input", "output");
    double firstTime = 0;
    double firstPeak = 0;
    for (const int levels : {10000, 40000, 160000}) {
        platform::ProcessSpec child;
        child.program = platform::executablePath();
        child.args = {"--one", std::to_string(levels)};
        child.stdoutMode = platform::Stream::Capture;
        double seconds = 0, peak = 0;
        std::size_t output = 0, input = 0;
        const std::string out = platform::runChecked(child).out;
        if (std::sscanf(out.c_str(), "%lf %lf %zu %zu", &seconds, &peak, &output, &input) != 4) {
            std::fprintf(stderr, "unexpected child output: %s\n", out.c_str());
            return 1;
        }
        const double perLevel = seconds / levels;
        const double peakPerLevel = peak / levels;
        if (firstTime == 0) {
            firstTime = perLevel;
            firstPeak = peakPerLevel;
        }
        std::printf("%8d %8.1fms %10.1f %7.2f %7.1f MB %7.2f %9zu B %9zu B\n", levels, seconds * 1e3, perLevel * 1e9,
                    perLevel / firstTime, peak, peakPerLevel / firstPeak, input, output);
    }
    return 0;
}
