// Front-end throughput on a generated multi-megabyte source: lex + parse alone, then
// through the checks (generics, enums, module symbols, validation), then through the
// translation to Go text, and the checks followed by the type pass; the memory the syntax tree costs per source byte; and, for
// comparison, the time gofmt takes on the generated Go file.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>
#include <new>

#include "corpus.h"
#include "pipeline.h"
#include "timing.h"
#include "gogen/gotool.h"
#include "support/files.h"
#include "syntax/parser.h"
#include "syntax/tree_arena.h"
#include "types/check_types.h"

// Live heap bytes, counted by replacing the global allocation functions.
namespace {

using bench::secondsOf;
std::size_t liveBytes = 0;
}  // namespace

void* operator new(std::size_t size) {
    void* p = std::malloc(size);
    if (p == nullptr) throw std::bad_alloc();
    liveBytes += malloc_usable_size(p);
    return p;
}
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    liveBytes -= malloc_usable_size(p);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

// The best time of `rounds` runs of `work`. Results are kept until the end, so freeing
// them is not timed: a velora process frees its trees only once, when it ends.
template <typename Work>
double bestSeconds(int rounds, Work work) {
    std::vector<decltype(work())> results;
    results.reserve(static_cast<std::size_t>(rounds));
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        results.push_back(work());
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed.count() < best) best = elapsed.count();
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 8;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::string source = bench::generateSource(megabytes << 20);
    const double mb = static_cast<double>(source.size()) / 1e6;
    const double bytes = static_cast<double>(source.size());

    std::size_t treeBytes = 0;
    {
        // A fresh arena, so that every block the tree takes is counted.
        compiler::TreeArena arena;
        const compiler::TreeArenaScope scope(arena);
        const std::size_t before = liveBytes;
        const compiler::Node tree = compiler::Parse(source);
        treeBytes = liveBytes - before;
        static_cast<void>(tree.Children.size());
    }

    const double parse = bestSeconds(rounds, [&] { return compiler::Parse(source); });
    const double checked = bestSeconds(rounds, [&] { return bench::checkProgram(source); });
    const double translated = bestSeconds(rounds, [&] { return bench::translateProgram(source); });
    // The type pass alone, on programs checked beforehand.
    double typePass = 1e30;
    std::size_t typeErrors = 0;
    std::vector<bench::CheckedProgram> programs;
    for (int i = 0; i < rounds; ++i) {
        programs.push_back(bench::checkProgram(source));
        const compiler::ModuleExports exports = {{"main", programs.back().sources[0].Exports}};
        const auto start = std::chrono::steady_clock::now();
        typeErrors = compiler::findTypeErrors(programs.back().sources, exports).size();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        typePass = std::min(typePass, elapsed.count());
    }

    // gofmt on the generated file, once, with an empty cache of formatted texts: the
    // time of a first build.
    const std::string goText = bench::translateProgram(source);
    support::TempDir dir("velora-bench-");
    ::setenv("XDG_CACHE_HOME", support::joinPath(dir.path(), "cache").c_str(), 1);
    const std::string goFile = dir.path() + "/source0.go";
    support::writeFile(goFile, goText);
    const double gofmt = secondsOf([&] { compiler::formatGoFiles({goFile}); });
    std::printf("front end: %.1f MB of source, best of %d\n", mb, rounds);
    std::printf("  lex + parse:           %7.1f ms  %5.0f MB/s\n", parse * 1e3, mb / parse);
    std::printf("  lex + parse + checks:  %7.1f ms  %5.0f MB/s\n", checked * 1e3, mb / checked);
    std::printf("  ... + translation:     %7.1f ms  %5.0f MB/s (%.1f MB of Go text)\n", translated * 1e3,
                mb / translated, static_cast<double>(goText.size()) / 1e6);
    std::printf("  type pass alone:       %7.1f ms  %5.0f MB/s, %.1f%% of lex + parse + checks (%zu type errors "
                "in the corpus)\n",
                typePass * 1e3, mb / typePass, 100 * typePass / checked, typeErrors);
    std::printf("  gofmt on the Go text (nothing cached): %.1f ms\n", gofmt * 1e3);
    std::printf("  syntax tree with its copy of the text: %.1f bytes per source byte\n",
                static_cast<double>(treeBytes) / bytes);
    return 0;
}
