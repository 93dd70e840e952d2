// Dominators by the algorithm of Lengauer and Tarjan (the simple variant: path
// compression without balancing), every walk iterative so that a function of a
// million blocks in a chain needs no deep native stack.
#include "flow/verify_dominators.h"

#include <cstdint>
#include <utility>

namespace flow::verify_detail {
namespace {

constexpr std::size_t kNone = DominatorTree::kNone;

// A depth-first walk from block 0: vertex[i] is the block numbered i, number[b] the
// number of block b (kNone when unreachable), parent[i] the number of the block the
// walk came from.
struct Walk {
    std::vector<std::size_t> vertex;
    std::vector<std::size_t> number;
    std::vector<std::size_t> parent;
};

Walk depthFirst(const Function& function) {
    const std::size_t blocks = function.Blocks.size();
    Walk walk;
    walk.number.assign(blocks, kNone);
    walk.number[0] = 0;
    walk.vertex.push_back(0);
    walk.parent.push_back(0);
    std::vector<std::pair<std::size_t, std::size_t>> stack = {{0, 0}};  // block, next target
    while (!stack.empty()) {
        const std::size_t block = stack.back().first;
        const List<std::int64_t>& targets = function.Blocks[block].End.Targets;
        const std::size_t next = stack.back().second++;
        if (next == targets.size()) {
            stack.pop_back();
            continue;
        }
        const std::int64_t target = targets[next];
        if (target < 0 || static_cast<std::uint64_t>(target) >= blocks) continue;
        const auto to = static_cast<std::size_t>(target);
        if (walk.number[to] != kNone) continue;
        walk.number[to] = walk.vertex.size();
        walk.parent.push_back(walk.number[block]);
        walk.vertex.push_back(to);
        stack.emplace_back(to, 0);
    }
    return walk;
}

// The immediate dominator of each walk number, as a walk number (0 for the root).
std::vector<std::size_t> immediateDominators(const Walk& walk, const Predecessors& preds) {
    const std::size_t n = walk.vertex.size();
    std::vector<std::size_t> semi(n), label(n), ancestor(n, kNone), idom(n, kNone);
    std::vector<std::size_t> bucketHead(n, kNone), bucketNext(n, kNone), chain;
    for (std::size_t i = 0; i < n; ++i) semi[i] = label[i] = i;

    // The vertex of least semidominator on the forest path from v up to (not
    // including) its root, compressing the path on the way.
    auto eval = [&](std::size_t v) {
        if (ancestor[v] == kNone) return v;
        chain.clear();
        for (std::size_t x = v; ancestor[ancestor[x]] != kNone; x = ancestor[x]) chain.push_back(x);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const std::size_t x = *it;
            const std::size_t a = ancestor[x];
            if (semi[label[a]] < semi[label[x]]) label[x] = label[a];
            ancestor[x] = ancestor[a];
        }
        return label[v];
    };

    for (std::size_t w = n - 1; w >= 1; --w) {
        for (const std::size_t p : preds[walk.vertex[w]]) {
            if (p >= walk.number.size() || walk.number[p] == kNone) continue;
            const std::size_t u = eval(walk.number[p]);
            if (semi[u] < semi[w]) semi[w] = semi[u];
        }
        bucketNext[w] = bucketHead[semi[w]];
        bucketHead[semi[w]] = w;
        const std::size_t parent = walk.parent[w];
        ancestor[w] = parent;
        for (std::size_t v = bucketHead[parent]; v != kNone; v = bucketNext[v]) {
            const std::size_t u = eval(v);
            idom[v] = semi[u] < semi[v] ? u : parent;
        }
        bucketHead[parent] = kNone;
    }
    idom[0] = 0;
    for (std::size_t w = 1; w < n; ++w) {
        if (idom[w] != semi[w]) idom[w] = idom[idom[w]];
    }
    return idom;
}

}  // namespace

DominatorTree::DominatorTree(const Function& function, const Predecessors& preds) {
    const std::size_t blocks = function.Blocks.size();
    idom_.assign(blocks, kNone);
    pre_.assign(blocks, kNone);
    end_.assign(blocks, kNone);
    if (blocks == 0) return;

    // The tree's children lists, by parent block.
    std::vector<std::size_t> childStart(blocks + 1, 0), children;
    {
        const Walk walk = depthFirst(function);
        const std::vector<std::size_t> idom = immediateDominators(walk, preds);
        for (std::size_t i = 1; i < walk.vertex.size(); ++i) idom_[walk.vertex[i]] = walk.vertex[idom[i]];
        for (std::size_t b = 1; b < blocks; ++b) {
            if (idom_[b] != kNone) ++childStart[idom_[b] + 1];
        }
        for (std::size_t b = 0; b < blocks; ++b) childStart[b + 1] += childStart[b];
        children.resize(childStart[blocks]);
        std::vector<std::size_t> fill(childStart.begin(), childStart.end() - 1);
        for (std::size_t b = 1; b < blocks; ++b) {
            if (idom_[b] != kNone) children[fill[idom_[b]]++] = b;
        }
    }

    std::size_t counter = 0;
    pre_[0] = counter++;
    std::vector<std::pair<std::size_t, std::size_t>> stack = {{0, childStart[0]}};  // block, next child
    while (!stack.empty()) {
        const std::size_t block = stack.back().first;
        const std::size_t next = stack.back().second++;
        if (next == childStart[block + 1]) {
            end_[block] = counter;
            stack.pop_back();
            continue;
        }
        const std::size_t child = children[next];
        pre_[child] = counter++;
        stack.emplace_back(child, childStart[child]);
    }
}

}  // namespace flow::verify_detail
