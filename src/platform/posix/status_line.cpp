/*
 * Writes to the raw standard error descriptor, with no stdio buffering in between.
 */
#include "platform/status_line.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

bool stderrIsTerminal() noexcept { return ::isatty(STDERR_FILENO) == 1; }

void writeStderr(std::string_view text) noexcept {
    while (!text.empty()) {
        const ssize_t put = ::write(STDERR_FILENO, text.data(), text.size());
        if (put < 0 && errno == EINTR) continue;
        // A failed or zero-byte write ends the loop and drops the rest rather than spinning.
        if (put <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(put));
    }
}

}  // namespace platform
