// The compiler walks syntax trees recursively, and a tree may be as deep as the
// parser's nesting limit allows. The command therefore runs on a thread whose stack is
// reserved large enough for the deepest tree every pass may meet; pages are only
// committed as the recursion actually reaches them.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// Address space reserved for the command's stack.
inline constexpr std::size_t kCommandStackBytes = std::size_t{64} << 30;

// Runs `work` on a thread with a stack of `stackBytes` and returns its result. The
// calling thread only waits; interrupt requests reach the process as before.
int runWithLargeStack(const std::function<int()>& work, std::size_t stackBytes = kCommandStackBytes);

}  // namespace platform
