// Memory for syntax trees. Child arrays and texts are carved out of large blocks that
// are released all together, never one by one: building a tree costs a pointer bump
// per array, a tree needs no destructor, and a program that ends frees no nodes.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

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
        return block;
    }

    // A copy of `text` kept by the arena.
    std::string_view copy(std::string_view text);

    // Bytes taken from the system so far.
    std::size_t reserved() const noexcept { return reserved_; }

private:
    static constexpr std::size_t kAlign = 8;
    void* grow(std::size_t bytes);

    std::vector<void*> blocks_;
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
