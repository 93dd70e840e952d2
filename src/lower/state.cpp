// The per-function helpers: slots, blocks, the open block, scopes and type names.
#include "lower/state.h"

#include <utility>

#include "support/error.h"

namespace lower {

// The message gets the file path and the node's line, the form LowerCFG hands back as its error.
void failAt(const Source& src, const Node& node, std::string_view message) {
    throw support::Error(src.Path + ":" + std::to_string(node.Line) + ": E003 IR2: " + std::string(message));
}

const Node& childOf(const Source& src, const Node& node, std::size_t i) {
    if (i >= node.Children.size()) {
        failAt(src, node, "nó malformado: " + std::string(compiler::kindName(node.Kind)));
    }
    return node.Children[i];
}

flow::Term termOf(std::string op, std::vector<std::int64_t> args, std::vector<std::int64_t> targets, int line) {
    flow::Term term;
    term.Op = std::move(op);
    for (std::int64_t arg : args) term.Args.push_back(arg);
    for (std::int64_t target : targets) term.Targets.push_back(target);
    term.Line = line;
    return term;
}

flow::Instr instrOf(std::string op, std::int64_t dest, std::vector<std::int64_t> args, std::string text, int line) {
    flow::Instr instr;
    instr.Op = std::move(op);
    instr.Dest = dest;
    for (std::int64_t arg : args) instr.Args.push_back(arg);
    instr.Text = std::move(text);
    instr.Line = line;
    return instr;
}

// The scope stack starts with one scope, the function's outermost, so declare can always use
// scopes.back(). The tables are held by reference and must outlive this object.
cfgLower::cfgLower(const Source& source, const sharedTables& tables, std::map<std::string, std::string> importAliases)
    : src(source),
      scopes(1),
      signatures(tables.signatures),
      aliases(std::move(importAliases)),
      records(tables.records),
      consts(tables.consts) {}

// A block's ID is its index in Blocks, the rule pruneCFG needs. The new block has no terminator
// yet and does not become current.
std::int64_t cfgLower::newBlock() {
    flow::Block block;
    block.ID = static_cast<std::int64_t>(function.Blocks.size());
    function.Blocks.push_back(std::move(block));
    return static_cast<std::int64_t>(function.Blocks.size()) - 1;
}

// Slot numbers are one-based, since the size is taken after the push: the first slot gets 1, which
// keeps 0 free for a call that yields nothing.
std::int64_t cfgLower::newSlot(const flow::Type& t, std::string_view name) {
    function.Slots.push_back(flow::Slot{t, std::string(name)});
    return static_cast<std::int64_t>(function.Slots.size());
}

std::int64_t cfgLower::newTemp(const flow::Type& t) { return newSlot(t, ""); }

// Statements check for an open block before they emit anything, so `current` is
// valid here; the guard only keeps a broken caller from writing out of bounds.
void cfgLower::emit(flow::Instr instr) {
    if (current < 0 || current >= static_cast<std::int64_t>(function.Blocks.size())) {
        throw support::Error(src.Path + ": E003 IR2: instrução fora de bloco");
    }
    function.Blocks[static_cast<std::size_t>(current)].Code.push_back(std::move(instr));
}

// Ending a block sets current to -1, so a statement lowered after a return, break or jump, with no
// new block opened, is rejected by stmt.
void cfgLower::terminate(flow::Term term) {
    if (current < 0 || current >= static_cast<std::int64_t>(function.Blocks.size())) {
        throw support::Error(src.Path + ": E003 IR2: terminador fora de bloco");
    }
    function.Blocks[static_cast<std::size_t>(current)].End = std::move(term);
    current = -1;
}

// Only the innermost scope is checked: an inner block may shadow an outer name, but a second
// declaration in the same scope fails.
void cfgLower::declare(const Node& node, std::int64_t id, const flow::Type& t, bool constant) {
    auto& scope = scopes.back();
    const std::string name = node.Value.str();
    if (scope.contains(name)) fail(node, "nome duplicado: " + name);
    scope.emplace(name, binding{id, t, constant});
}

// The search runs from the innermost scope outward, so the nearest declaration wins; an undeclared
// name gives nullptr.
const binding* cfgLower::lookup(std::string_view name) const {
    for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
        auto found = scope->find(name);
        if (found != scope->end()) return &found->second;
    }
    return nullptr;
}

// Enums and records are found in the file's own module only.
flow::Type typeIn(const Source& src, const std::map<std::string, flow::Record>& records, const Node& node) {
    const std::string name = node.Value.str();
    // Enum names are tested first, so an enum of the module wins over a built-in name. For
    // example, enum Color in module m gives "enum:m.Color".
    if (src.Enums.contains(name)) return "enum:" + src.Module + "." + name;
    flow::Type t = cfgType(node);
    if (!t.empty()) return t;
    // Records are keyed by qualified name, as in sharedTables; "" means the name is no type known
    // here.
    const std::string record = "record:" + src.Module + "." + name;
    if (records.contains(record)) return record;
    return "";
}

flow::Type cfgLower::typ(const Node& node) const { return typeIn(src, records, node); }

binding cfgLower::emitInto(const Node& at, const std::string& op, const flow::Type& t, std::vector<std::int64_t> args,
                           std::string text) {
    // Each result gets a fresh temporary that is never constant; only logical writes its result
    // slot a second time.
    const std::int64_t dest = newTemp(t);
    emit(instrOf(op, dest, std::move(args), std::move(text), at.Line));
    return binding{dest, t, false};
}

}  // namespace lower
