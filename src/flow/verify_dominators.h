// The dominator tree of a function's blocks, rooted at block 0, for the initialisation
// analysis of Verify: a slot written in a block that strictly dominates a reader is
// written on every path to it.
#pragma once

#include <cstddef>
#include <vector>

#include "flow/verify_internal.h"

namespace flow::verify_detail {

class DominatorTree {
public:
    // Built in time O(E log B) and memory O(B + E) from the terminators' targets (which
    // stage A found in range) and `preds`; edges into block 0 change nothing.
    DominatorTree(const Function& function, const Predecessors& preds);

    bool reachable(std::size_t block) const { return pre_[block] != kNone; }
    // The immediate dominator of a reachable block other than 0.
    std::size_t idom(std::size_t block) const { return idom_[block]; }
    // Position of a reachable block in a preorder walk of the tree: the blocks `block`
    // dominates (itself included) are those from pre(block) to end(block) - 1.
    std::size_t pre(std::size_t block) const { return pre_[block]; }
    std::size_t end(std::size_t block) const { return end_[block]; }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

private:
    std::vector<std::size_t> idom_;
    std::vector<std::size_t> pre_;
    std::vector<std::size_t> end_;
};

}  // namespace flow::verify_detail
