// Formatter throughput in MB/s on one core, on a generated multi-megabyte project
// whose files are all indented wrongly (flush left, CRLF), so every line is re-indented.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "corpus.h"
#include "syntax/formatter.h"

namespace {

// The generated source split into files of about `fileBytes`, each cut at a blank line
// between declarations so that its brackets balance, with every line flush left and
// ended by CRLF.
std::vector<std::string> misformattedProject(std::size_t totalBytes, std::size_t fileBytes) {
    const std::string source = bench::generateSource(totalBytes);
    std::vector<std::string> files(1);
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string::npos) end = source.size();
        const std::string_view line(source.data() + start, end - start);
        std::string& file = files.back();
        file += line.substr(std::min(line.find_first_not_of(' '), line.size()));
        file += "\r\n";
        if (line.empty() && file.size() >= fileBytes) files.emplace_back();
        start = end + 1;
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 8;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
    const std::vector<std::string> files = misformattedProject(megabytes << 20, 64 << 10);
    std::size_t bytes = 0;
    for (const std::string& file : files) bytes += file.size();
    const double mb = static_cast<double>(bytes) / 1e6;

    std::size_t written = 0;
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        written = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& file : files) written += compiler::FormatIndent(file).size();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed.count() < best) best = elapsed.count();
    }
    std::printf("formatter: %.1f MB in %zu files -> %.1f MB, best of %d: %.1f ms, %.0f MB/s\n", mb,
                files.size(), static_cast<double>(written) / 1e6, rounds, best * 1e3, mb / best);
    return 0;
}
