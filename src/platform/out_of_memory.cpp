/*
 * Turns every failed allocation into std::bad_alloc, and installs a terminate handler that checks
 * why the process is ending. When the cause is an uncaught bad_alloc, it prints the message,
 * removes the live temporary folders and exits with status 1. Any other cause goes to the previous
 * handler, then to abort.
 */
#include "platform/out_of_memory.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "support/live_temp_dirs.h"

namespace platform {
namespace {

std::terminate_handler previousTerminate = nullptr;

[[noreturn]] void throwBadAlloc() { throw std::bad_alloc(); }

bool endingForLackOfMemory() noexcept {
    const std::exception_ptr current = std::current_exception();
    // A call to std::terminate with no exception in flight is never taken as lack of memory.
    if (!current) return false;
    try {
        std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
        return false;
    }
}

[[noreturn]] void terminateHandler() {
    if (endingForLackOfMemory()) {
        std::fflush(stdout);
        std::fputs("Velora: ", stderr);
        std::fwrite(kOutOfMemory.data(), 1, kOutOfMemory.size(), stderr);
        std::fputs("\n", stderr);
        std::fflush(stderr);
        support::removeLiveTempDirs();
        // _Exit skips atexit handlers and static destructors, which might allocate again.
        std::_Exit(1);
    }
    if (previousTerminate != nullptr) previousTerminate();
    std::abort();
}

}  // namespace

void installOutOfMemoryHandling() {
    std::set_new_handler(throwBadAlloc);
    previousTerminate = std::set_terminate(terminateHandler);
}

}  // namespace platform
