// Cutting a long list of arguments into command lines that the system accepts.
#include <algorithm>

#include "platform/process.h"
#include "platform/windows_command_line.h"

namespace platform {

// Room one argument takes. On Windows this is its quoted form in UTF-16 units plus a separator.
// Elsewhere it is its bytes, a terminating NUL and its argv pointer, e.g. "ab" costs 2 + 1 + 8
// where pointers are 8 bytes.
std::size_t argumentCost(std::string_view argument) {
#ifdef _WIN32
    return 1 + utf16Length(quoteWindowsArgument(argument));
#else
    return argument.size() + 1 + sizeof(char*);
#endif
}

std::vector<std::span<const std::string>> argumentBatches(std::span<const std::string> args, std::size_t roomBytes,
                                                          std::size_t maxCount) {
    // A maxCount of 0 is treated as 1.
    maxCount = std::max<std::size_t>(maxCount, 1);
    std::vector<std::span<const std::string>> batches;
    std::size_t start = 0;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::size_t cost = argumentCost(args[i]);
        // i > start keeps every batch non-empty, so an argument too large for roomBytes on its own
        // still gets a batch alone.
        if (i > start && (bytes + cost > roomBytes || i - start == maxCount)) {
            batches.push_back(args.subspan(start, i - start));
            start = i;
            bytes = 0;
        }
        bytes += cost;
    }
    // Empty input gives no batches.
    if (start < args.size()) batches.push_back(args.subspan(start));
    return batches;
}

}  // namespace platform
