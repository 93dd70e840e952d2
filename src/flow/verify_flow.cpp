// Stages B and C of Verify: reachability from block 0 and definite initialisation of
// slots.
//
// A slot is written at the entry of block b when it is a parameter, or when b is not
// block 0 and every path from block 0 to b passes a block that writes it before
// arriving (block 0 counts only the parameters, so a path never re-enters it). Writes
// only add slots, so this "every path" answer is the greatest fixed point of the
// per-block equations IN(b) = intersection of OUT(p) over predecessors p, OUT(b) = IN(b)
// plus the slots b writes: the same sets, and so the same first error, as iterating
// those equations. Instead of keeping a set of slots per block (blocks x slots bits),
// only the reads that a block does not itself precede with a write are asked about,
// slot by slot:
//   - a writer block that strictly dominates the reader answers yes at once;
//   - otherwise a walk backwards over predecessors from the reader, stopping at the
//     slot's writers and at blocks under a writer, tells whether block 0 can be
//     reached; every block other than a writer that a successful walk meets is itself
//     written on entry, so later walks for the same slot stop there.
// Memory is linear in the function; time is linear in practice, at most blocks times
// the slots read away from their writers.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "flow/verify_dominators.h"
#include "flow/verify_internal.h"

namespace flow::verify_detail {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Whether `n` is a slot number of a function with `count` slots.
bool isSlot(std::int64_t n, std::size_t count) { return n >= 1 && static_cast<std::uint64_t>(n) <= count; }

std::string uninitialised(const Function& f, std::size_t block, std::int64_t slot) {
    return "CFG: " + f.Name + " bloco " + std::to_string(block) + ": slot " + std::to_string(slot) +
           " não inicializado";
}

// An operand read by a block that had not written the slot before it.
struct Read {
    std::size_t block;
    std::size_t order;  // position among all operand reads of the function
};

// The failing read that comes first; `order` is kNone while there is none.
struct Failure {
    std::size_t order = kNone;
    std::size_t block = 0;
    std::int64_t slot = 0;
};

// What one pass over the code finds: each slot's writer blocks (each block once), the
// reads to decide, and a read that fails whatever the paths (an operand naming no slot,
// or an unwritten slot other than a parameter read in block 0). No read after that one
// is kept, but the writes of the whole function are, for they decide the earlier reads.
struct Scan {
    std::vector<std::pair<std::size_t, std::size_t>> writes;  // slot, block
    std::vector<std::pair<std::size_t, Read>> reads;          // slot, read
    Failure certain;
};

Scan scan(const Function& function, std::size_t params) {
    const std::size_t slots = function.Slots.size();
    Scan result;
    std::vector<std::size_t> writtenIn(slots + 1, kNone);  // the block last seen writing each slot
    std::size_t order = 0;
    for (std::size_t b = 0; b < function.Blocks.size(); ++b) {
        auto read = [&](std::int64_t arg) {
            const std::size_t at = order++;
            if (result.certain.order != kNone) return;
            if (!isSlot(arg, slots)) {
                result.certain = {at, b, arg};
                return;
            }
            const auto slot = static_cast<std::size_t>(arg);
            if (slot <= params || writtenIn[slot] == b) return;
            if (b == 0) {
                result.certain = {at, b, arg};
                return;
            }
            result.reads.emplace_back(slot, Read{b, at});
        };
        const Block& block = function.Blocks[b];
        for (const Instr& instr : block.Code) {
            for (const std::int64_t arg : instr.Args) read(arg);
            if (!isSlot(instr.Dest, slots)) continue;
            const auto dest = static_cast<std::size_t>(instr.Dest);
            if (writtenIn[dest] != b) {
                writtenIn[dest] = b;
                result.writes.emplace_back(dest, b);
            }
        }
        for (const std::int64_t arg : block.End.Args) read(arg);
    }
    return result;
}

// Items grouped by slot, keeping their order: those of slot s are
// items[start[s]] to items[start[s + 1] - 1].
template <typename T>
struct BySlot {
    std::vector<std::size_t> start;
    std::vector<T> items;
};

template <typename T>
BySlot<T> groupBySlot(std::size_t slots, const std::vector<std::pair<std::size_t, T>>& pairs) {
    BySlot<T> grouped;
    grouped.start.assign(slots + 2, 0);
    for (const auto& pair : pairs) ++grouped.start[pair.first + 1];
    for (std::size_t s = 0; s <= slots; ++s) grouped.start[s + 1] += grouped.start[s];
    std::vector<std::size_t> fill(grouped.start.begin(), grouped.start.end() - 1);
    grouped.items.resize(pairs.size());
    for (const auto& pair : pairs) grouped.items[fill[pair.first]++] = pair.second;
    return grouped;
}

// Answers, for one slot at a time, whether the slot is written on every path from
// block 0 to a block's entry.
class SlotPaths {
public:
    SlotPaths(const Predecessors& preds, const DominatorTree& tree)
        : preds_(preds), tree_(tree), writer_(preds.size(), 0), seen_(preds.size(), 0) {}

    // Starts on `slot`, written by the blocks `writers`.
    void begin(std::size_t slot, const std::size_t* writers, std::size_t count) {
        slot_ = slot;
        base_ = searches_ + 1;
        // The blocks under some writer form a few disjoint preorder ranges: each writer's
        // range either holds another writer's or lies apart from it.
        ranges_.clear();
        for (std::size_t i = 0; i < count; ++i) {
            writer_[writers[i]] = slot;
            if (tree_.reachable(writers[i])) ranges_.emplace_back(tree_.pre(writers[i]), tree_.end(writers[i]));
        }
        std::sort(ranges_.begin(), ranges_.end());
        std::size_t kept = 0;
        for (const auto& range : ranges_) {
            if (kept == 0 || range.first >= ranges_[kept - 1].second) ranges_[kept++] = range;
        }
        ranges_.resize(kept);
    }

    // Whether every path from block 0 to the entry of `block` (not block 0) writes the slot.
    bool writtenOnEntry(std::size_t block) {
        if (underWriter(block) || seen_[block] >= base_) return true;
        const std::size_t search = ++searches_;
        seen_[block] = search;
        stack_.assign(1, block);
        while (!stack_.empty()) {
            const std::size_t at = stack_.back();
            stack_.pop_back();
            for (const std::size_t p : preds_[at]) {
                // A writer ends the path; it is not marked, for its own entry is another question.
                if (p >= seen_.size() || seen_[p] >= base_ || writer_[p] == slot_) continue;
                if (p == 0) return false;
                seen_[p] = search;
                if (!underWriter(p)) stack_.push_back(p);
            }
        }
        return true;
    }

private:
    // Whether a writer of the slot strictly dominates `block`, that is dominates its
    // immediate dominator.
    bool underWriter(std::size_t block) const {
        if (block == 0 || !tree_.reachable(block)) return false;
        const std::size_t at = tree_.pre(tree_.idom(block));
        auto after = std::upper_bound(ranges_.begin(), ranges_.end(), at,
                                      [](std::size_t value, const auto& range) { return value < range.first; });
        return after != ranges_.begin() && at < std::prev(after)->second;
    }

    const Predecessors& preds_;
    const DominatorTree& tree_;
    std::vector<std::size_t> writer_;  // the last slot begun that the block writes
    // The search that marked each block. Marks from base_ on belong to the current
    // slot's searches, all of which succeeded (a failure ends the slot), so those blocks
    // are written on entry.
    std::vector<std::size_t> seen_;
    std::vector<std::pair<std::size_t, std::size_t>> ranges_;
    std::vector<std::size_t> stack_;
    std::size_t slot_ = 0;
    std::size_t base_ = 1;
    std::size_t searches_ = 0;
};

}  // namespace

Error checkReachable(const Function& function) {
    const std::size_t count = function.Blocks.size();
    std::vector<bool> marked(count, false);
    std::deque<std::size_t> queue;
    if (count > 0) {
        marked[0] = true;
        queue.push_back(0);
    }
    while (!queue.empty()) {
        const std::size_t block = queue.front();
        queue.pop_front();
        for (const std::int64_t target : function.Blocks[block].End.Targets) {
            if (target < 0 || static_cast<std::uint64_t>(target) >= count) continue;  // stage A rejects these
            const auto next = static_cast<std::size_t>(target);
            if (!marked[next]) {
                marked[next] = true;
                queue.push_back(next);
            }
        }
    }
    for (const bool seen : marked) {
        if (!seen) return "CFG: " + function.Name + ": bloco inalcançável";
    }
    return {};
}

Error checkInitialised(const Function& function, const Predecessors& preds) {
    const std::size_t slots = function.Slots.size();
    // The module checks made 0 <= Params <= the slot count.
    const std::size_t params =
        function.Params > 0 ? std::min(static_cast<std::size_t>(function.Params), slots) : std::size_t{0};
    const Scan found = scan(function, params);
    Failure first = found.certain;
    if (!found.reads.empty()) {
        const DominatorTree tree(function, preds);
        const BySlot<std::size_t> writers = groupBySlot(slots, found.writes);
        const BySlot<Read> reads = groupBySlot(slots, found.reads);
        SlotPaths paths(preds, tree);
        for (std::size_t slot = 1; slot <= slots; ++slot) {
            const std::size_t from = reads.start[slot];
            const std::size_t to = reads.start[slot + 1];
            if (from == to || reads.items[from].order >= first.order) continue;
            paths.begin(slot, writers.items.data() + writers.start[slot], writers.start[slot + 1] - writers.start[slot]);
            for (std::size_t r = from; r < to && reads.items[r].order < first.order; ++r) {
                if (!paths.writtenOnEntry(reads.items[r].block)) {
                    first = {reads.items[r].order, reads.items[r].block, static_cast<std::int64_t>(slot)};
                    break;
                }
            }
        }
    }
    if (first.order != kNone) return uninitialised(function, first.block, first.slot);
    return {};
}

}  // namespace flow::verify_detail
