// The two paths from source to a program, side by side on one generated basic project:
// the Go translation (read, checks, Go text written, without gofmt) and the lowering
// to the flow module (read, checks, lowering, Verify), in MB of source per second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "corpus.h"
#include "timing.h"
#include "flow/module.h"
#include "lower/lower.h"
#include "project_corpus.h"
#include "support/files.h"

namespace {

using bench::bestSeconds;

std::size_t instructionsOf(const flow::Module& module) {
    std::size_t count = 0;
    for (const flow::Function& function : module.Functions) {
        for (const flow::Block& block : function.Blocks) count += block.Code.size() + 1;
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 8;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    support::TempDir temp("velora-bench-");
    const std::string root = temp.path() + "/projeto";
    support::makeDirs(root);
    const std::string source = bench::generateSource(megabytes << 20);
    support::writeFile(root + "/main.vel", source);
    const double mb = static_cast<double>(source.size()) / 1e6;

    const double translation = bestSeconds(rounds, [&] {
        support::TempDir out("velora-bench-");
        std::vector<std::string> goFiles;
        bench::translateProject(root, out.path(), goFiles);
    });
    std::size_t instructions = 0;
    const double lowering = bestSeconds(rounds, [&] {
        const auto [module, error] = lower::LowerCFG(root);
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        instructions = instructionsOf(module);
    });
    std::printf("basic project, %.1f MB of source, best of %d\n", mb, rounds);
    std::printf("  Go translation (without gofmt): %7.1f ms  %5.0f MB/s\n", translation * 1e3, mb / translation);
    std::printf("  LowerCFG + Verify:              %7.1f ms  %5.0f MB/s (%zu flow instructions)\n", lowering * 1e3,
                mb / lowering, instructions);
    return 0;
}
