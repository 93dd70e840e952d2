// Lexer throughput on a generated multi-megabyte source, in MB/s on one core. Every
// round lexes into fresh memory, as one velora process does.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "corpus.h"
#include "syntax/token.h"

int main(int argc, char** argv) {
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 8;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
    const std::string source = bench::generateSource(megabytes << 20);
    const double mb = static_cast<double>(source.size()) / 1e6;

    std::size_t tokens = 0;
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        tokens = compiler::lex(source).size();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed.count() < best) best = elapsed.count();
    }
    std::printf("lexer: %.1f MB, %zu tokens, best of %d: %.1f ms, %.0f MB/s\n", mb, tokens, rounds,
                best * 1e3, mb / best);
    return 0;
}
