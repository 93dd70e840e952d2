/*
 * Implements the arena's slow path, reset and text copies, and the per-thread choice of the
 * current arena. Allocation bumps next_ inside block_ until a request no longer fits. grow then
 * takes either a fresh shared block or, for a large request, a block of its own. Every block is
 * recorded in blocks_ and is freed only by reset or the destructor.
 */
#include "syntax/tree_arena.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace compiler {
namespace {

// Shared blocks double from 64 KiB up to this size.
constexpr std::size_t kLargestBlock = std::size_t{8} << 20;

thread_local TreeArena threadArena;
// Set by TreeArenaScope; null means the thread's own arena.
thread_local TreeArena* currentArena = nullptr;

}  // namespace

TreeArena::~TreeArena() {
    for (void* block : blocks_) ::operator delete(block);
}

namespace {

void poison(void* address, std::size_t size) {
#ifdef VELORA_ARENA_ASAN
    ASAN_POISON_MEMORY_REGION(address, size);
#else
    static_cast<void>(address);
    static_cast<void>(size);
#endif
}

}  // namespace

void* TreeArena::grow(std::size_t bytes) {
    // A request larger than a quarter block gets a block of its own, so the rest of
    // the current block stays in use.
    if (bytes > nextBlock_ / 4) {
        void* own = ::operator new(bytes);
        blocks_.push_back(own);
        reserved_ += bytes;
        return own;
    }
    char* block = static_cast<char*>(::operator new(nextBlock_));
    blocks_.push_back(block);
    reserved_ += nextBlock_;
    block_ = block;
    // The request takes the start of the new block; the rest stays poisoned until it is handed
    // out.
    next_ = block + bytes;
    end_ = block + nextBlock_;
    poison(next_, static_cast<std::size_t>(end_ - next_));
    nextBlock_ = std::min(nextBlock_ * 2, kLargestBlock);
    return block;
}

void TreeArena::reset() noexcept {
    for (void* block : blocks_) {
        // Every block except the newest shared one is freed; a block taken for a single request
        // never becomes block_.
        if (block != block_) ::operator delete(block);
    }
    blocks_.clear();
    reserved_ = 0;
    if (block_ == nullptr) return;
    blocks_.push_back(block_);
    const auto size = static_cast<std::size_t>(end_ - block_);
    reserved_ = size;
    next_ = block_;
    poison(next_, size);
}

std::string_view TreeArena::copy(std::string_view text) {
    if (text.empty()) return {};
    char* kept = static_cast<char*>(allocate(text.size()));
    std::memcpy(kept, text.data(), text.size());
    return {kept, text.size()};
}

TreeArena& treeArena() noexcept { return currentArena != nullptr ? *currentArena : threadArena; }

TreeArenaScope::TreeArenaScope(TreeArena& arena) noexcept : previous_(currentArena) { currentArena = &arena; }

TreeArenaScope::~TreeArenaScope() { currentArena = previous_; }

}  // namespace compiler
