// The compiler walks syntax trees recursively, and a tree may be as deep as the
// parser's nesting limit allows. The command therefore runs on a thread whose stack is
// reserved large enough for the deepest tree every pass may meet; pages are only
// committed as the recursion actually reaches them.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// Runs `work` on a thread with a stack of `stackBytes` and returns its result. Where
// the system grants less address space (a limit on it, a small machine), half the
// size is tried, and so on; `work` gets the size it runs on, so that it can go no
// deeper than that allows. The calling thread only waits; interrupt requests reach
// the process as before.
int runWithLargeStack(std::size_t stackBytes, const std::function<int(std::size_t granted)>& work);

}  // namespace platform
