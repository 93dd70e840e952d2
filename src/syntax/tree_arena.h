// Memory for syntax trees. Child arrays and texts are carved out of large blocks that
// are released all together, never one by one: building a tree costs a pointer bump
// per array, a tree needs no destructor, and a program that ends frees no nodes.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Under AddressSanitizer the part of a block not handed out yet is poisoned, so that a
// read or write past the end of the newest array is caught as with the heap.
#if defined(__SANITIZE_ADDRESS__)
#define VELORA_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELORA_ARENA_ASAN 1
#endif
#endif
#ifdef VELORA_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#define VELORA_ARENA_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define VELORA_ARENA_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace compiler {

class TreeArena {
public:
    TreeArena() = default;
    ~TreeArena();
    TreeArena(const TreeArena&) = delete;
    TreeArena& operator=(const TreeArena&) = delete;

    // `bytes` of uninitialised memory aligned for any node, valid until the arena goes.
    void* allocate(std::size_t bytes) {
        bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
        if (static_cast<std::size_t>(end_ - next_) < bytes) return grow(bytes);
        void* block = next_;
        next_ += bytes;
        VELORA_ARENA_UNPOISON(block, bytes);
        return block;
    }

    // A copy of `text` kept by the arena.
    std::string_view copy(std::string_view text);

    // Bytes taken from the system so far.
    std::size_t reserved() const noexcept { return reserved_; }

    // Forgets everything handed out, keeping the newest (largest) block for what comes
    // next: for scratch trees built and dropped one after another.
    void reset() noexcept;

private:
    static constexpr std::size_t kAlign = 8;
    void* grow(std::size_t bytes);

    std::vector<void*> blocks_;
    char* block_ = nullptr;  // the newest shared block (requests of their own excluded)
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t nextBlock_ = 64 * 1024;  // blocks double up to a limit as a tree grows
    std::size_t reserved_ = 0;
};

// The arena that trees built on this thread take their memory from: the one of the
// innermost TreeArenaScope, else one that lasts as long as the thread.
TreeArena& treeArena() noexcept;

// Makes `arena` the current one on this thread for the scope's lifetime. Trees built
// inside must not be used once the arena is gone.
class TreeArenaScope {
public:
    explicit TreeArenaScope(TreeArena& arena) noexcept;
    ~TreeArenaScope();
    TreeArenaScope(const TreeArenaScope&) = delete;
    TreeArenaScope& operator=(const TreeArenaScope&) = delete;

private:
    TreeArena* previous_;
};

}  // namespace compiler
