// How the front end's cost grows with the input: a single file of 1, 4 and 16 MB, one
// function with 4,000 and 16,000 locals, and projects of 50 to 400 modules. Each line
// gives the time per unit of input and its ratio to the smallest case; a front end
// without quadratic cases keeps every ratio near 1.00.
//
// The single file is timed twice: in this process, best of the rounds, where a small
// input runs on memory that the allocator keeps from the round before while a large
// one is handed back to the system and taken again; and once per fresh process, as a
// velora command meets it, where every input starts on new memory (the median of at
// least nine runs per size, the sizes taking turns).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "corpus.h"
#include "timing.h"
#include "pipeline.h"
#include "project_corpus.h"
#include "platform/host.h"
#include "platform/process.h"
#include "support/files.h"

namespace {

using bench::bestSeconds;

// `count` locals declared and read in one function: every declaration and every use
// is a scope lookup.
std::string localsSource(int count) {
    std::string text = "fn main() {\n    let total = 0\n";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += "    let valor" + n + " = total + " + n + "\n    total += valor" + n + "\n";
    }
    return text + "    print(total)\n}\n";
}

void report(const char* unit, const std::vector<int>& sizes, const std::function<double(int)>& secondsFor) {
    double first = 0;
    for (int size : sizes) {
        const double perUnit = secondsFor(size) / size;
        if (first == 0) first = perUnit;
        std::printf("  %6d %-8s %10.1f µs per %s  ratio %.2f\n", size, unit, perUnit * 1e6, unit, perUnit / first);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A child started for one timing of a fresh process: `--one-file MB` prints seconds.
    if (argc == 3 && std::string(argv[1]) == "--one-file") {
        const std::string source = bench::generateSource(static_cast<std::size_t>(std::atoi(argv[2])) << 20);
        std::printf("%.9f\n", bench::secondsOf([&] { static_cast<void>(bench::translateProgram(source)); }));
        return 0;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;

    std::printf("single file, lex + parse + checks + translation, best of the rounds in this process:\n");
    report("MB", {1, 4, 16}, [&](int megabytes) {
        const std::string source = bench::generateSource(static_cast<std::size_t>(megabytes) << 20);
        return bestSeconds(rounds, [&] { return bench::translateProgram(source); });
    });

    // The sizes take turns, so that a change in the machine's load while the benchmark
    // runs falls on all of them alike; the median of each is robust to the odd slow run.
    const int processRounds = std::max(rounds, 9);
    std::printf("single file, the same, median of one run in each of %d fresh processes per size, sizes in turn:\n",
                processRounds);
    const std::string self = platform::executablePath();
    const std::vector<int> sizes = {1, 4, 16};
    std::map<int, std::vector<double>> runs;
    for (int i = 0; i < processRounds; ++i) {
        for (int megabytes : sizes) {
            platform::ProcessSpec child;
            child.program = self;
            child.args = {"--one-file", std::to_string(megabytes)};
            child.stdoutMode = platform::Stream::Capture;
            runs[megabytes].push_back(std::atof(platform::runChecked(child).out.c_str()));
        }
    }
    report("MB", sizes, [&](int megabytes) {
        std::vector<double>& times = runs[megabytes];
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        return times[times.size() / 2];
    });

    std::printf("locals in one function, lex + parse + checks:\n");
    report("locals", {4000, 16000}, [&](int count) {
        const std::string source = localsSource(count);
        return bestSeconds(rounds, [&] { return bench::checkProgram(source); });
    });

    std::printf("project of many modules, read + checks + translation, Go files written:\n");
    report("modules", {50, 100, 200, 400}, [&](int modules) {
        support::TempDir temp("velora-bench-");
        const std::string root = temp.path() + "/projeto";
        support::makeDirs(root);
        bench::writeProject(root, modules);
        return bestSeconds(rounds, [&] {
            support::TempDir out("velora-bench-");
            std::vector<std::string> goFiles;
            bench::translateProject(root, out.path(), goFiles);
            return goFiles.size();
        });
    });
    return 0;
}
