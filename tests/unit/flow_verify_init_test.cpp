// The initialisation analysis of Verify on shapes where the order of the answer or the
// size of the function matters, and against the plain fixed point over per-block sets
// of slots on random control flow.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "flow_builders.h"

namespace {

using namespace flowtest;
using flow::Module;
using flow::Type;

// "f" with `params` parameters among `slots`, after a trivial main.
Module withF(std::int64_t params, std::vector<Type> slots, std::vector<flow::Block> blocks) {
    return mod({mainOf({}, {}), fn("f", params, "void", std::move(slots), std::move(blocks))});
}

flow::Instr write(std::int64_t slot) { return ins("const", slot, {}, "true"); }
flow::Instr read(std::vector<std::int64_t> slots) { return ins("print", 0, std::move(slots)); }

TEST(FlowVerifyInit, FirstFailureAndPaths) {
    const std::vector<Type> bools(6, "bool");
    struct Case {
        const char* what;
        Module module;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"the earlier block wins over a lower slot",
         withF(1, bools, {blk(0, {}, branch(1, 1, 2)), blk(1, {read({5})}, jump(2)), blk(2, {read({2})}, ret())}),
         "CFG: f bloco 1: slot 5 não inicializado"},
        {"the earlier operand wins within a later block",
         withF(1, bools, {blk(0, {write(3)}, jump(1)), blk(1, {read({3, 6, 2}), read({4})}, ret())}),
         "CFG: f bloco 1: slot 6 não inicializado"},
        {"an instruction wins over the terminator",
         withF(1, bools, {blk(0, {}, jump(1)), blk(1, {read({4})}, branch(2, 0, 0))}),
         "CFG: f bloco 1: slot 4 não inicializado"},
        {"a write later in the reading block does not count around a loop",
         withF(1, bools, {blk(0, {}, jump(1)), blk(1, {read({2}), write(2)}, branch(1, 1, 2)), blk(2, {}, ret())}),
         "CFG: f bloco 1: slot 2 não inicializado"},
        {"the same loop written before it",
         withF(1, bools, {blk(0, {write(2)}, jump(1)), blk(1, {read({2}), write(2)}, branch(1, 1, 2)), blk(2, {}, ret())}),
         ""},
        {"a writer two blocks above the reader",
         withF(1, bools, {blk(0, {}, jump(1)), blk(1, {write(2)}, branch(1, 2, 3)), blk(2, {}, jump(3)),
                          blk(3, {read({2})}, ret())}),
         ""},
        {"a nested diamond whose inner arms write",
         withF(1, bools, {blk(0, {}, branch(1, 1, 4)), blk(1, {}, branch(1, 2, 3)), blk(2, {write(2)}, jump(5)),
                          blk(3, {write(2)}, jump(5)), blk(4, {write(2)}, jump(5)), blk(5, {read({2})}, ret())}),
         ""},
        {"the same with one inner arm silent",
         withF(1, bools, {blk(0, {}, branch(1, 1, 4)), blk(1, {}, branch(1, 2, 3)), blk(2, {write(2)}, jump(5)),
                          blk(3, {}, jump(5)), blk(4, {write(2)}, jump(5)), blk(5, {read({2})}, ret())}),
         "CFG: f bloco 5: slot 2 não inicializado"},
        {"a loop body writing what its header reads",
         withF(1, bools, {blk(0, {}, jump(1)), blk(1, {read({3})}, branch(1, 2, 3)), blk(2, {write(3)}, jump(1)),
                          blk(3, {}, ret())}),
         "CFG: f bloco 1: slot 3 não inicializado"},
        {"a read after a loop, reached from its exit only",
         withF(1, bools, {blk(0, {write(3)}, jump(1)), blk(1, {write(4)}, branch(1, 1, 2)), blk(2, {read({3, 4})}, ret())}),
         ""},
    };
    for (const Case& c : cases) EXPECT_EQ(flow::Verify(c.module), c.want) << c.what;
}

// main of `count` diamonds in a row, as the lowering writes `if x > i { x = i }`: the
// head compares, one arm assigns, both join in the next head. `late` slots are
// written before the first diamond and printed after the last one; `bothArms` more
// are written in both arms of the first diamond and printed at the end too.
Module diamonds(int count, int late, int bothArms) {
    flow::Function f = fn("main.main", 0, "void", {"int", "int", "bool"}, {});
    auto slot = [&](Type type) {
        f.Slots.push_back(flow::Slot{std::move(type), {}});
        return static_cast<std::int64_t>(f.Slots.size());
    };
    std::vector<flow::Instr> head = {ins("const", 1, {}, "0")};
    std::vector<std::int64_t> printed;
    for (int i = 0; i < late; ++i) {
        printed.push_back(slot("int"));
        head.push_back(ins("const", printed.back(), {}, "1"));
    }
    std::vector<std::int64_t> armWritten;
    for (int i = 0; i < bothArms; ++i) armWritten.push_back(slot("int"));
    for (int i = 0; i < count; ++i) {
        const std::int64_t at = 3 * i;
        const std::int64_t limit = slot("int");
        head.push_back(ins("const", limit, {}, std::to_string(i)));
        head.push_back(ins("gt", 3, {1, limit}));
        f.Blocks.push_back(blk(at, std::move(head), branch(3, at + 1, at + 2)));
        std::vector<flow::Instr> assign = {ins("copy", 1, {limit})};
        std::vector<flow::Instr> other;
        for (const std::int64_t s : i == 0 ? armWritten : std::vector<std::int64_t>{}) {
            assign.push_back(ins("const", s, {}, "2"));
            other.push_back(ins("const", s, {}, "3"));
        }
        f.Blocks.push_back(blk(at + 1, std::move(assign), jump(at + 3)));
        f.Blocks.push_back(blk(at + 2, std::move(other), jump(at + 3)));
        head = {};
    }
    printed.insert(printed.end(), armWritten.begin(), armWritten.end());
    head.push_back(read({1}));
    for (const std::int64_t s : printed) head.push_back(read({s}));
    f.Blocks.push_back(blk(3 * count, std::move(head), ret()));
    return mod({std::move(f)});
}

// Functions far larger than the rule of small modules; a set of slots per block would
// take gigabytes here, and walks of this depth would overflow a native stack.
TEST(FlowVerifyInit, LongFunctions) {
    Module ifs = diamonds(20000, 200, 3);
    EXPECT_EQ(flow::Verify(ifs), "");
    ifs.Functions[0].Blocks[2].Code.back().Dest = 1;  // the last slot written by both arms, by one now
    EXPECT_EQ(flow::Verify(ifs), "CFG: main.main bloco 60000: slot 206 não inicializado");

    // A chain of 100,000 jumps whose last block reads what the first wrote.
    constexpr std::int64_t kLast = 100000;
    std::vector<flow::Block> blocks = {blk(0, {write(2)}, jump(1))};
    for (std::int64_t b = 1; b < kLast; ++b) blocks.push_back(blk(b, {}, jump(b + 1)));
    blocks.push_back(blk(kLast, {read({2})}, ret()));
    Module chain = withF(1, {"bool", "bool"}, std::move(blocks));
    EXPECT_EQ(flow::Verify(chain), "");
    chain.Functions[1].Blocks[0].Code[0].Dest = 1;
    EXPECT_EQ(flow::Verify(chain), "CFG: f bloco 100000: slot 2 não inicializado");
}

// The definition the analysis must agree with: IN and OUT sets per block, iterated
// from "all slots" (block 0: the parameters) until nothing changes, then each block
// read in order from its IN set.
std::string fixedPoint(const flow::Function& f) {
    const std::size_t slots = f.Slots.size();
    const std::size_t blocks = f.Blocks.size();
    const auto params = static_cast<std::size_t>(f.Params);
    using Set = std::vector<bool>;
    std::vector<std::vector<std::size_t>> preds(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        for (const std::int64_t t : f.Blocks[b].End.Targets) preds[static_cast<std::size_t>(t)].push_back(b);
    }
    auto outOf = [&](Set in, std::size_t b) {
        for (const flow::Instr& i : f.Blocks[b].Code) {
            if (i.Dest > 0) in[static_cast<std::size_t>(i.Dest)] = true;
        }
        return in;
    };
    Set parameters(slots + 1, false);
    for (std::size_t s = 1; s <= params; ++s) parameters[s] = true;
    std::vector<Set> in(blocks, Set(slots + 1, true));
    in[0] = parameters;
    std::vector<Set> out(blocks);
    for (std::size_t b = 0; b < blocks; ++b) out[b] = outOf(in[b], b);
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t b = 0; b < blocks; ++b) {
            Set entry = b == 0 ? parameters : Set(slots + 1, true);
            for (const std::size_t p : b == 0 ? std::vector<std::size_t>{} : preds[b]) {
                for (std::size_t s = 0; s <= slots; ++s) entry[s] = entry[s] && out[p][s];
            }
            Set exit = outOf(entry, b);
            if (entry != in[b] || exit != out[b]) changed = true;
            in[b] = std::move(entry);
            out[b] = std::move(exit);
        }
    }
    for (std::size_t b = 0; b < blocks; ++b) {
        Set ready = in[b];
        auto check = [&](const flow::List<std::int64_t>& args) -> std::string {
            for (const std::int64_t a : args) {
                if (!ready[static_cast<std::size_t>(a)]) {
                    return "CFG: " + f.Name + " bloco " + std::to_string(b) + ": slot " + std::to_string(a) +
                           " não inicializado";
                }
            }
            return "";
        };
        for (const flow::Instr& i : f.Blocks[b].Code) {
            if (std::string error = check(i.Args); !error.empty()) return error;
            if (i.Dest > 0) ready[static_cast<std::size_t>(i.Dest)] = true;
        }
        if (std::string error = check(f.Blocks[b].End.Args); !error.empty()) return error;
    }
    return "";
}

// Random well-typed functions of bool slots in which every block is reachable: each
// block after the first is a target of an earlier one; other targets go anywhere,
// back to block 0 and to the block itself included.
class FlowMaker {
public:
    explicit FlowMaker(std::uint64_t seed) : random_(seed) {}

    flow::Function make() {
        const std::size_t blocks = pick(9) + 1;
        const std::size_t slots = pick(6) + 1;
        std::vector<std::vector<std::int64_t>> targets(blocks);
        for (std::size_t b = 1; b < blocks; ++b) {
            std::size_t from = pick(b);
            while (targets[from].size() == 2) from = pick(b);
            targets[from].push_back(static_cast<std::int64_t>(b));
        }
        std::vector<flow::Block> code;
        for (std::size_t b = 0; b < blocks; ++b) {
            std::vector<flow::Instr> instrs;
            for (std::size_t i = pick(4); i > 0; --i) instrs.push_back(b == 0 ? write(slot(slots)) : instruction(slots));
            std::vector<std::int64_t>& to = targets[b];
            while (to.size() < 2 && pick(3) != 0) to.push_back(static_cast<std::int64_t>(pick(blocks)));
            flow::Term end = to.empty() ? ret() : to.size() == 1 ? jump(to[0]) : branch(slot(slots), to[0], to[1]);
            code.push_back(blk(static_cast<std::int64_t>(b), std::move(instrs), std::move(end)));
        }
        return fn("f", static_cast<std::int64_t>(pick(3) % (slots + 1)), "void", std::vector<Type>(slots, "bool"),
                  std::move(code));
    }

private:
    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(random_() % n); }
    std::int64_t slot(std::size_t slots) { return static_cast<std::int64_t>(pick(slots) + 1); }

    // Writes outnumber reads (block 0 only writes), so that many functions are valid
    // and failures fall in every block.
    flow::Instr instruction(std::size_t slots) {
        switch (pick(5)) {
        case 0: return ins("not", slot(slots), {slot(slots)});
        case 1: return ins("eq", slot(slots), {slot(slots), slot(slots)});
        case 2: return ins("print", 0, {slot(slots)});
        default: return write(slot(slots));
        }
    }

    std::mt19937_64 random_;
};

TEST(FlowVerifyInit, AgreesWithTheFixedPoint) {
    FlowMaker maker(20261215);
    int valid = 0;
    int laterBlocks = 0;
    for (int round = 0; round < 10000; ++round) {
        const flow::Function f = maker.make();
        const std::string want = fixedPoint(f);
        ASSERT_EQ(flow::Verify(mod({mainOf({}, {}), f})), want) << "round " << round;
        valid += want.empty();
        laterBlocks += !want.empty() && want.find(" bloco 0:") == std::string::npos;
    }
    // The comparison means something only if both verdicts, and failures past block 0,
    // are common.
    EXPECT_GT(valid, 1000);
    EXPECT_GT(laterBlocks, 1000);
}

}  // namespace
