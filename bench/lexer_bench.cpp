// Lexer throughput on a generated multi-megabyte source, in MB/s on one core.
//
// Two figures: "cold" gives every round fresh memory from the kernel, so it includes
// the first-touch page faults of the token array (what one velora process pays);
// "warm" lets the allocator keep freed pages, which isolates the lexer's own work.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "corpus.h"
#include "syntax/token.h"

namespace {

double bestSeconds(const std::string& source, int rounds, std::size_t& tokens) {
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        tokens = compiler::lex(source).size();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed.count() < best) best = elapsed.count();
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 8;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
    const std::string source = bench::generateSource(megabytes << 20);
    const double mb = static_cast<double>(source.size()) / 1e6;

    std::size_t tokens = 0;
    const double cold = bestSeconds(source, rounds, tokens);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    bestSeconds(source, 1, tokens);  // grows the heap once
    const double warm = bestSeconds(source, rounds, tokens);

    std::printf("lexer: %.1f MB, %zu tokens, best of %d\n", mb, tokens, rounds);
    std::printf("  cold memory: %6.1f ms  %5.0f MB/s\n", cold * 1e3, mb / cold);
    std::printf("  warm memory: %6.1f ms  %5.0f MB/s\n", warm * 1e3, mb / warm);
    return 0;
}
