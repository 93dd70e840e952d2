/*
 * Reads and polls the POSIX standard input descriptor directly, retrying each call that a signal
 * interrupts.
 */
#include "platform/standard_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::size_t readStandardInput(char* buffer, std::size_t size) noexcept {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        // Any other error is returned as 0, which callers take as the end of input.
        if (errno != EINTR) return 0;
    }
}

bool standardInputReady() noexcept {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&input, 1, 0);
        if (ready >= 0) return ready > 0;  // POLLHUP and POLLERR count: a read returns at once
        if (errno != EINTR) return false;
    }
}

}  // namespace platform
