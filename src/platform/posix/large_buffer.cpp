#include "platform/large_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace platform {

// Huge pages can only back 2 MiB-aligned ranges, so the mapping is made one huge
// page larger and trimmed to an aligned start. The range is not marked with
// MADV_HUGEPAGE: where the system compacts memory only for marked ranges, a fault in
// one can stall for a long time while the kernel makes a huge page, far longer than
// the small pages it saves; unmarked, the range gets huge pages only when they are
// free at once.
void* allocateLarge(std::size_t bytes) {
    const std::size_t size = (bytes + kLargeBlock - 1) & ~(kLargeBlock - 1);
    void* raw = ::mmap(nullptr, size + kLargeBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kLargeBlock - 1) & ~(std::uintptr_t{kLargeBlock} - 1);
    if (aligned > start) ::munmap(raw, aligned - start);
    const std::size_t tail = (start + size + kLargeBlock) - (aligned + size);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    return reinterpret_cast<void*>(aligned);
}

void releaseLarge(void* block, std::size_t bytes) noexcept {
    const std::size_t size = (bytes + kLargeBlock - 1) & ~(kLargeBlock - 1);
    ::munmap(block, size);
}

}  // namespace platform
