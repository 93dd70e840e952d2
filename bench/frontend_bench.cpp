// Front-end throughput (lex + parse) on a generated multi-megabyte source, and the
// memory the syntax tree costs per source byte.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "corpus.h"
#include "syntax/parser.h"
#include "syntax/token.h"

// Live heap bytes, counted by replacing the global allocation functions.
namespace {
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

int main(int argc, char** argv) {
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 8;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::string source = bench::generateSource(megabytes << 20);
    const double mb = static_cast<double>(source.size()) / 1e6;

    // Large token lists bypass the heap (see platform/large_buffer.h), so their size
    // is taken from the list itself.
    const std::size_t tokenBytes = compiler::lex(source).capacity() * sizeof(compiler::Token);
    const std::size_t before = liveBytes;
    std::size_t treeBytes = 0;
    {
        const compiler::Node tree = compiler::Parse(source);
        treeBytes = liveBytes - before;
    }

    double best = 1e30;
    std::size_t statements = 0;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const compiler::Node tree = compiler::Parse(source);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        statements = tree.Children.size();
        if (elapsed.count() < best) best = elapsed.count();
    }
    const double bytes = static_cast<double>(source.size());
    std::printf("front end (lex + parse): %.1f MB, %zu top-level statements, best of %d\n", mb,
                statements, rounds);
    std::printf("  %.1f ms  %.0f MB/s\n", best * 1e3, mb / best);
    std::printf("  syntax tree: %.1f bytes per source byte; token list while parsing: %.1f\n",
                static_cast<double>(treeBytes) / bytes, static_cast<double>(tokenBytes) / bytes);
    return 0;
}
