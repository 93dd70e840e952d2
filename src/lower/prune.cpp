// Removal of the blocks no path from the entry reaches, with the rest renumbered.
#include "lower/prune.h"

#include <deque>
#include <vector>

namespace lower {

// Block 0 is the entry, as the breadth-first walk below assumes; an empty function is left as it
// is.
void pruneCFG(flow::Function& function) {
    const std::size_t count = function.Blocks.size();
    if (count == 0) return;
    std::vector<bool> reached(count, false);
    // Each block is queued only once, when it is first marked, so the walk ends even on loops.
    std::deque<std::size_t> queue{0};
    reached[0] = true;
    while (!queue.empty()) {
        const std::size_t block = queue.front();
        queue.pop_front();
        for (std::int64_t target : function.Blocks[block].End.Targets) {
            if (target < 0 || static_cast<std::size_t>(target) >= count) continue;  // left for Verify to report
            if (reached[static_cast<std::size_t>(target)]) continue;
            reached[static_cast<std::size_t>(target)] = true;
            queue.push_back(static_cast<std::size_t>(target));
        }
    }
    // Kept blocks are numbered in their old order: with blocks 0 to 3 and only block 2 unreached,
    // block 3 becomes 2. Unreached blocks keep -1.
    std::vector<std::int64_t> renumbered(count, -1);
    std::int64_t next = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (reached[i]) renumbered[i] = next++;
    }
    function.Blocks.keepIf([&](const flow::Block& block) { return reached[static_cast<std::size_t>(block.ID)]; });
    for (flow::Block& block : function.Blocks) {
        // IDs still equal the old indices here, as required on entry, so `renumbered` is indexed
        // by them.
        block.ID = renumbered[static_cast<std::size_t>(block.ID)];
        for (std::int64_t& target : block.End.Targets) {
            // Every target of a kept block was reached by the walk, so an in-range target never
            // receives -1.
            if (target >= 0 && static_cast<std::size_t>(target) < count) target = renumbered[static_cast<std::size_t>(target)];
        }
    }
}

}  // namespace lower
