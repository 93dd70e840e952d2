// Stages B and C of Verify: reachability from block 0 and definite initialisation of
// slots, the latter an iterated fixed point over per-block sets of slot flags.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "flow/verify_internal.h"

namespace flow::verify_detail {
namespace {

// A set of slot numbers 0 to size-1, one bit each.
class SlotSet {
public:
    SlotSet() = default;
    explicit SlotSet(std::size_t size) : words_((size + 63) / 64, 0) {}

    void add(std::size_t slot) { words_[slot / 64] |= std::uint64_t{1} << (slot % 64); }
    bool has(std::size_t slot) const { return (words_[slot / 64] >> (slot % 64)) & 1U; }
    void intersect(const SlotSet& other) {
        for (std::size_t i = 0; i < words_.size(); ++i) words_[i] &= other.words_[i];
    }
    void unite(const SlotSet& other) {
        for (std::size_t i = 0; i < words_.size(); ++i) words_[i] |= other.words_[i];
    }
    friend bool operator==(const SlotSet&, const SlotSet&) = default;

private:
    std::vector<std::uint64_t> words_;
};

// Slots 1 to `last` of a set for `count` slots.
SlotSet firstSlots(std::size_t count, std::size_t last) {
    SlotSet set(count + 1);
    for (std::size_t slot = 1; slot <= last; ++slot) set.add(slot);
    return set;
}

// Whether `n` is a slot number of a function with `count` slots.
bool isSlot(std::int64_t n, std::size_t count) { return n >= 1 && static_cast<std::uint64_t>(n) <= count; }

std::string uninitialised(const Function& f, std::size_t block, std::int64_t slot) {
    return "CFG: " + f.Name + " bloco " + std::to_string(block) + ": slot " + std::to_string(slot) +
           " não inicializado";
}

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
    const std::size_t blocks = function.Blocks.size();
    // The module checks made 0 <= Params <= the slot count.
    const std::size_t params =
        function.Params > 0 ? std::min(static_cast<std::size_t>(function.Params), slots) : std::size_t{0};
    const SlotSet parameters = firstSlots(slots, params);
    const SlotSet all = firstSlots(slots, slots);

    // The slots each block writes.
    std::vector<SlotSet> written(blocks, SlotSet(slots + 1));
    for (std::size_t b = 0; b < blocks; ++b) {
        for (const Instr& in : function.Blocks[b].Code) {
            if (isSlot(in.Dest, slots)) written[b].add(static_cast<std::size_t>(in.Dest));
        }
    }
    std::vector<SlotSet> in(blocks, all);
    std::vector<SlotSet> out(blocks);
    if (blocks > 0) in[0] = parameters;
    for (std::size_t b = 0; b < blocks; ++b) {
        out[b] = in[b];
        out[b].unite(written[b]);
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t b = 0; b < blocks; ++b) {
            SlotSet entry = b == 0 ? parameters : all;
            if (b != 0 && b < preds.size()) {
                for (const std::size_t p : preds[b]) {
                    if (p < blocks) entry.intersect(out[p]);
                }
            }
            SlotSet exit = entry;
            exit.unite(written[b]);
            if (entry != in[b] || exit != out[b]) {
                in[b] = std::move(entry);
                out[b] = std::move(exit);
                changed = true;
            }
        }
    }

    for (std::size_t b = 0; b < blocks; ++b) {
        SlotSet ready = in[b];
        const Block& block = function.Blocks[b];
        for (const Instr& instr : block.Code) {
            for (const std::int64_t arg : instr.Args) {
                if (!isSlot(arg, slots) || !ready.has(static_cast<std::size_t>(arg))) {
                    return uninitialised(function, b, arg);
                }
            }
            if (isSlot(instr.Dest, slots)) ready.add(static_cast<std::size_t>(instr.Dest));
        }
        for (const std::int64_t arg : block.End.Args) {
            if (!isSlot(arg, slots) || !ready.has(static_cast<std::size_t>(arg))) return uninitialised(function, b, arg);
        }
    }
    return {};
}

}  // namespace flow::verify_detail
