#include "cli/failure.h"

#include <cstdio>
#include <string>

namespace cli {

int fail(std::string_view text) {
    std::string line = "Velora: ";
    line += text;
    line += '\n';
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return 1;
}

}  // namespace cli
