// Constant folding within blocks and removal of dead instructions. Only the Code lists
// of blocks change: slots, blocks and terminators stay as they are.
#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

#include "flow/flow.h"

namespace flow {
namespace {

// A 64-bit signed decimal with an optional sign, as Go's strconv.ParseInt(s, 10, 64)
// reads it.
bool parseInt(std::string_view text, std::int64_t& value) {
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-') return false;  // one sign only
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Integer arithmetic modulo 2^64: done on unsigned values, so overflow wraps instead
// of being undefined.
std::int64_t wrapped(std::uint64_t value) { return static_cast<std::int64_t>(value); }

// The literal text of the instruction's result, from the literal texts of its
// operands; nothing when the operation is not folded for this destination type.
std::pair<std::string, bool> fold(const Instr& instr, std::string_view destType,
                                  const std::vector<std::string_view>& operands) {
    const std::string& op = instr.Op;
    if (op == "copy" && operands.size() == 1) return {std::string(operands[0]), true};
    if (op == "not" && operands.size() == 1) return {operands[0] == "false" ? "true" : "false", true};
    if (op == "concat" && operands.size() == 2) {
        std::string left;
        std::string right;
        if (!unquote(operands[0], left) || !unquote(operands[1], right)) return {{}, false};
        return {quoted(left + right), true};
    }
    if (destType != "int") return {{}, false};
    if (op == "neg" && operands.size() == 1) {
        std::int64_t value = 0;
        if (!parseInt(operands[0], value)) return {{}, false};
        return {std::to_string(wrapped(0 - static_cast<std::uint64_t>(value))), true};
    }
    if ((op == "add" || op == "sub" || op == "mul") && operands.size() == 2) {
        std::int64_t a = 0;
        std::int64_t b = 0;
        if (!parseInt(operands[0], a) || !parseInt(operands[1], b)) return {{}, false};
        const auto ua = static_cast<std::uint64_t>(a);
        const auto ub = static_cast<std::uint64_t>(b);
        const std::uint64_t result = op == "add" ? ua + ub : op == "sub" ? ua - ub : ua * ub;
        return {std::to_string(wrapped(result)), true};
    }
    return {{}, false};
}

// The literal texts known for slots within one block. A text points at the Text of
// the "const" instruction that holds it, which stays put while the block is folded.
class KnownLiterals {
public:
    explicit KnownLiterals(std::size_t slots) : texts_(slots + 1, nullptr) {}

    const std::string* find(std::int64_t slot) const { return texts_[static_cast<std::size_t>(slot)]; }
    void set(std::int64_t slot, const std::string* text) {
        texts_[static_cast<std::size_t>(slot)] = text;
        touched_.push_back(slot);
    }
    void erase(std::int64_t slot) { texts_[static_cast<std::size_t>(slot)] = nullptr; }
    // Forgets everything, in time proportional to what was set.
    void clear() {
        for (std::int64_t slot : touched_) erase(slot);
        touched_.clear();
    }

private:
    std::vector<const std::string*> texts_;  // index: slot number; slot 0 is never set
    std::vector<std::int64_t> touched_;
};

void foldConstants(Function& function) {
    KnownLiterals known(function.Slots.size());
    std::vector<std::string_view> operands;
    for (Block& block : function.Blocks) {
        known.clear();  // nothing is carried from one block to the next
        for (Instr& instr : block.Code) {
            operands.clear();
            bool allKnown = true;
            for (std::int64_t arg : instr.Args) {
                const std::string* text = known.find(arg);
                if (text == nullptr) allKnown = false;
                operands.emplace_back(text != nullptr ? std::string_view(*text) : std::string_view());
            }
            known.erase(instr.Dest);
            if (instr.Op == "const") {
                known.set(instr.Dest, &instr.Text);
                continue;
            }
            if (!allKnown || instr.Dest == 0) continue;
            const Type& destType = function.Slots[static_cast<std::size_t>(instr.Dest - 1)].SlotType;
            auto [result, folded] = fold(instr, destType, operands);
            if (!folded || !lit(destType, result)) continue;
            instr.Op = "const";
            instr.Args = List<std::int64_t>();
            instr.Text = std::move(result);
            known.set(instr.Dest, &instr.Text);
        }
    }
}

bool deletable(const Instr& instr) {
    static constexpr std::string_view kPure[] = {"const", "copy", "add", "sub", "mul", "neg", "not",
                                                 "len",   "eq",   "ne",  "lt",  "le",  "gt",  "ge"};
    return instr.Dest > 0 && std::find(std::begin(kPure), std::end(kPure), instr.Op) != std::end(kPure);
}

// Deletes the side-effect-free instructions whose result no instruction or terminator
// reads, until none is left. Deleting only ever removes reads, so the result equals
// that of whole passes repeated until one removes nothing; counting the reads of each
// slot and revisiting only the writers of a slot whose count drops to zero keeps the
// work linear even for long chains of dead values.
void removeDeadCode(Function& function) {
    struct Position {
        std::size_t block;
        std::size_t instr;
    };
    const std::size_t slots = function.Slots.size();
    std::vector<std::size_t> reads(slots + 1, 0);
    std::vector<std::vector<Position>> writers(slots + 1);
    for (std::size_t b = 0; b < function.Blocks.size(); ++b) {
        const Block& block = function.Blocks[b];
        for (std::size_t i = 0; i < block.Code.size(); ++i) {
            const Instr& instr = block.Code[i];
            for (std::int64_t arg : instr.Args) ++reads[static_cast<std::size_t>(arg)];
            if (deletable(instr)) writers[static_cast<std::size_t>(instr.Dest)].push_back({b, i});
        }
        for (std::int64_t arg : block.End.Args) ++reads[static_cast<std::size_t>(arg)];
    }

    std::vector<std::vector<char>> deleted(function.Blocks.size());
    for (std::size_t b = 0; b < function.Blocks.size(); ++b) deleted[b].assign(function.Blocks[b].Code.size(), 0);
    std::vector<std::size_t> unread;
    for (std::size_t slot = 1; slot <= slots; ++slot) {
        if (reads[slot] == 0 && !writers[slot].empty()) unread.push_back(slot);
    }
    bool anyDeleted = false;
    while (!unread.empty()) {
        const std::size_t slot = unread.back();
        unread.pop_back();
        for (const Position& at : writers[slot]) {
            if (deleted[at.block][at.instr] != 0) continue;
            deleted[at.block][at.instr] = 1;
            anyDeleted = true;
            for (std::int64_t arg : function.Blocks[at.block].Code[at.instr].Args) {
                const auto read = static_cast<std::size_t>(arg);
                if (--reads[read] == 0 && !writers[read].empty()) unread.push_back(read);
            }
        }
    }
    if (!anyDeleted) return;
    for (std::size_t b = 0; b < function.Blocks.size(); ++b) {
        std::size_t i = 0;
        function.Blocks[b].Code.keepIf([&](const Instr&) { return deleted[b][i++] == 0; });
    }
}

}  // namespace

std::pair<Module, Error> Optimize(const Module& module) {
    if (Error error = Verify(module); !error.empty()) return {Module(), error};
    Module copy = module;  // a value: the copy shares nothing with the input
    for (Function& function : copy.Functions) {
        foldConstants(function);
        removeDeadCode(function);
    }
    Error error = Verify(copy);
    return {std::move(copy), std::move(error)};
}

}  // namespace flow
