// Memory for large, short-lived arrays such as token lists. Blocks of 2 MiB and more
// are mapped directly and backed by huge pages where the system allows it, which
// saves most of the page faults of touching fresh memory; smaller ones come from the
// ordinary heap.
#pragma once

#include <cstddef>
#include <new>

namespace platform {

inline constexpr std::size_t kLargeBlock = std::size_t{2} << 20;

void* allocateLarge(std::size_t bytes);                // throws std::bad_alloc
void releaseLarge(void* block, std::size_t bytes) noexcept;

template <typename T>
struct LargeBufferAllocator {
    using value_type = T;

    LargeBufferAllocator() noexcept = default;
    template <typename U>
    LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kLargeBlock) return static_cast<T*>(allocateLarge(bytes));
        return static_cast<T*>(::operator new(bytes));
    }

    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kLargeBlock) {
            releaseLarge(p, bytes);
        } else {
            ::operator delete(p);
        }
    }

    template <typename U>
    bool operator==(const LargeBufferAllocator<U>&) const noexcept { return true; }
};

}  // namespace platform
