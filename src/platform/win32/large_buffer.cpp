#include "platform/large_buffer.h"

#include <windows.h>

namespace platform {

// Large pages need a privilege that ordinary users lack, so these are plain committed
// pages; mapping them directly still returns the memory to the system at once.
void* allocateLarge(std::size_t bytes) {
    void* block = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void releaseLarge(void* block, std::size_t /*bytes: the whole reservation goes at once*/) noexcept {
    ::VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace platform
