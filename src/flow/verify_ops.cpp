// Stage A of Verify: block numbering, the operation table and the terminator rules.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "flow/verify_internal.h"

namespace flow::verify_detail {
namespace {

// The type of slot `n`, or "" when `n` names no slot of `f` (0, negative or too large).
std::string_view slotType(const Function& f, std::int64_t n) {
    // Slot numbers start at 1, so slot n is Slots[n - 1]; an empty view is what callers treat as
    // "no slot".
    if (n < 1 || static_cast<std::uint64_t>(n) > f.Slots.size()) return {};
    return f.Slots[static_cast<std::size_t>(n - 1)].SlotType;
}

// The types of the operand slots, in order; false when one of them names no slot.
bool operandTypes(const Function& f, const List<std::int64_t>& args, std::vector<std::string_view>& types) {
    // The vector is cleared on entry because blockValid reuses one vector for every instruction
    // and the terminator.
    types.clear();
    for (const std::int64_t arg : args) {
        const std::string_view type = slotType(f, arg);
        if (type.empty()) return false;
        types.push_back(type);
    }
    return true;
}

bool isNumber(std::string_view type) { return type == "int" || type == "float"; }
// A type counts as a sequence when Element yields a non-empty element type for it.
bool isSequence(std::string_view type) { return !Element(type).empty(); }

// The field `name` of the record type `record`, or null.
const Field* fieldOf(const Names& names, std::string_view record, std::string_view name) {
    const auto found = names.records.find(record);
    if (found == names.records.end()) return nullptr;
    for (const Field& field : found->second->Fields) {
        if (field.Name == name) return &field;
    }
    return nullptr;
}

using Types = std::vector<std::string_view>;

// The operands build a sequence whose element type is dest's, and at least one operand is
// required. When ArraySize(dest) is positive, the operand count must equal it: with a size of 3,
// two operands fail.
bool listRule(const Types& a, std::string_view dest) {
    const std::string element = Element(dest);
    if (a.empty() || element.empty()) return false;
    const std::int64_t size = ArraySize(dest);
    if (size > 0 && static_cast<std::uint64_t>(size) != a.size()) return false;
    return std::all_of(a.begin(), a.end(), [&](std::string_view type) { return type == element; });
}

// Operands alternate key and value. The keys at even positions must be "string", while the values
// may be of any type, and zero operands give an empty map.
bool mapRule(const Types& a, std::string_view dest) {
    if (a.size() % 2 != 0 || dest != "map") return false;
    for (std::size_t i = 0; i < a.size(); i += 2) {
        if (a[i] != "string") return false;
    }
    return true;
}

// The operands must match the record's fields one for one, in declaration order and by type.
bool recordRule(const Names& names, const Types& a, std::string_view dest) {
    const auto found = names.records.find(dest);
    if (found == names.records.end()) return false;
    const List<Field>& fields = found->second->Fields;
    if (fields.size() != a.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != fields[i].FieldType) return false;
    }
    return true;
}

// Text is the member number in canonical decimal, below the number of members.
bool enumRule(const Names& names, const Instr& in, std::size_t k, std::string_view dest) {
    const auto found = names.enums.find(dest);
    if (k != 0 || found == names.enums.end()) return false;
    const std::string& text = in.Text;
    // Canonical form rejects a leading zero such as "00" or "01" but still allows "0".
    if (text.empty() || (text[0] == '0' && text.size() > 1)) return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    std::uint64_t n = 0;
    // from_chars reports an error for a value beyond 64 bits. For an enum of 3 members, "2" passes
    // and "3" fails the bound.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    return error == std::errc() && end == text.data() + text.size() && n < found->second->Members.size();
}

// The callee is named by in.Text. The operands must match the types of its first Params slots,
// which are its parameters.
bool callRule(const Names& names, const Instr& in, const Types& a, std::string_view dest) {
    const auto found = names.functions.find(in.Text);
    if (found == names.functions.end()) return false;
    const Function& callee = *found->second;
    // The module checks made 0 <= Params <= the callee's slot count.
    if (callee.Params < 0 || static_cast<std::uint64_t>(callee.Params) != a.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != callee.Slots[i].SlotType) return false;
    }
    // A void callee requires that Dest be 0, meaning no destination; any other callee requires the
    // destination slot's type to equal its return type.
    if (callee.Return == "void") return in.Dest == 0;
    return dest == callee.Return;
}

// The rule of the instruction's operation, with `a` the operand types and `dest` the
// destination type ("" when Dest names no slot).
bool operationRule(const Names& names, const Instr& in, const Types& a, std::string_view dest) {
    // Each operation fixes its operand count k, its operand types and its destination type. An
    // operation that no branch below names fails.
    const std::string_view op = in.Op;
    const std::size_t k = a.size();
    if (op == "const") return k == 0 && isScalar(dest) && lit(dest, in.Text);
    if (op == "copy") return k == 1 && dest == a[0];
    if (op == "add" || op == "sub" || op == "mul" || op == "div") {
        return k == 2 && a[0] == a[1] && isNumber(a[0]) && dest == a[0];
    }
    if (op == "mod") return k == 2 && a[0] == "int" && a[1] == "int" && dest == "int";
    if (op == "neg") return k == 1 && isNumber(a[0]) && dest == a[0];
    if (op == "not") return k == 1 && a[0] == "bool" && dest == "bool";
    if (op == "eq" || op == "ne") {
        return k == 2 && a[0] == a[1] && (isScalar(a[0]) || names.enums.contains(a[0])) && dest == "bool";
    }
    if (op == "lt" || op == "le" || op == "gt" || op == "ge") {
        return k == 2 && a[0] == a[1] && (isNumber(a[0]) || a[0] == "string") && dest == "bool";
    }
    if (op == "concat") return k == 2 && a[0] == "string" && a[1] == "string" && dest == "string";
    if (op == "len") return k == 1 && (isSequence(a[0]) || a[0] == "string" || a[0] == "map") && dest == "int";
    if (op == "list") return listRule(a, dest);
    // The result of index has the element type of the sequence operand, and setindex takes either
    // a map with a string key or a sequence with an int index and a value of its element type.
    if (op == "index") return k == 2 && isSequence(a[0]) && a[1] == "int" && dest == Element(a[0]);
    if (op == "setindex") {
        return in.Dest == 0 && k == 3 &&
               ((a[0] == "map" && a[1] == "string") || (isSequence(a[0]) && a[1] == "int" && a[2] == Element(a[0])));
    }
    if (op == "map") return mapRule(a, dest);
    // Reading a map yields "any", whatever type the value had when it was stored.
    if (op == "mapindex") return k == 2 && a[0] == "map" && a[1] == "string" && dest == "any";
    if (op == "record") return recordRule(names, a, dest);
    if (op == "field") {
        const Field* field = k == 1 ? fieldOf(names, a[0], in.Text) : nullptr;
        return field != nullptr && dest == field->FieldType;
    }
    if (op == "setfield") {
        const Field* field = k == 2 ? fieldOf(names, a[0], in.Text) : nullptr;
        return in.Dest == 0 && field != nullptr && a[1] == field->FieldType;
    }
    if (op == "enum") return enumRule(names, in, k, dest);
    if (op == "format") return k == 1 && dest == "string";
    if (op == "call") return callRule(names, in, a, dest);
    // print places no rule on its operands beyond each one naming a slot, but it may not have a
    // destination.
    if (op == "print") return in.Dest == 0;
    return false;
}

// ret takes no targets, and takes one operand of the return type unless the function returns void.
// jump takes exactly one target, and branch takes one bool operand and exactly two targets.
bool terminatorRule(const Function& f, const Term& end, const Types& a) {
    if (end.Op == "ret") {
        if (!end.Targets.isEmpty()) return false;
        if (f.Return == "void") return a.empty();
        return a.size() == 1 && a[0] == f.Return;
    }
    if (end.Op == "jump") return a.empty() && end.Targets.size() == 1;
    if (end.Op == "branch") return a.size() == 1 && a[0] == "bool" && end.Targets.size() == 2;
    return false;
}

bool blockValid(const Names& names, const Function& f, std::size_t i, Predecessors& preds) {
    const Block& block = f.Blocks[i];
    // A block's ID must equal its position, so the blocks are numbered 0, 1, 2 and so on in order.
    if (block.ID < 0 || static_cast<std::uint64_t>(block.ID) != i) return false;
    Types types;
    for (const Instr& in : block.Code) {
        if (!operandTypes(f, in.Args, types)) return false;
        // When Dest names no slot, slotType gives "". Operations that need a destination type then
        // fail, and those that need Dest 0 check in.Dest directly.
        if (!operationRule(names, in, types, slotType(f, in.Dest))) return false;
    }
    if (!operandTypes(f, block.End.Args, types) || !terminatorRule(f, block.End, types)) return false;
    // Targets are range-checked here, after the terminator rule, and the block is added to preds
    // once for each occurrence. A branch whose two targets are the same block therefore adds this
    // block twice.
    for (const std::int64_t target : block.End.Targets) {
        if (target < 0 || static_cast<std::uint64_t>(target) >= f.Blocks.size()) return false;
        preds[static_cast<std::size_t>(target)].push_back(i);
    }
    return true;
}

}  // namespace

Error checkStructure(const Names& names, const Function& function, Predecessors& preds) {
    // preds is reset to one empty list per block before any block is checked, so it holds only
    // this function's edges. The first invalid block, by index, is the one reported.
    preds.assign(function.Blocks.size(), {});
    for (std::size_t i = 0; i < function.Blocks.size(); ++i) {
        if (!blockValid(names, function, i, preds)) {
            return "CFG: " + function.Name + " bloco " + std::to_string(i) + ": instrução ou terminador inválido";
        }
    }
    return {};
}

}  // namespace flow::verify_detail
