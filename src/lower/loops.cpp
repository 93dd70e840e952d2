// while and for/in loops: the condition is re-evaluated in a block of its own that
// `continue` returns to; `break` leaves to the block after the loop.
#include "lower/state.h"

#include "flow/flow.h"

namespace lower {

// The current block jumps to a condition block, which branches to the body or the exit; the end of
// the body jumps back to the condition.
void cfgLower::whileLoop(const Node& node) {
    const Node& condition = child(node, 0);
    const Node& body = child(node, 1);
    const std::int64_t conditionBlock = newBlock();
    const std::int64_t bodyBlock = newBlock();
    const std::int64_t exitBlock = newBlock();
    terminate(termOf("jump", {}, {conditionBlock}, node.Line));
    current = conditionBlock;
    const binding test = expr(condition);
    if (test.t != "bool") fail(node, "condição requer bool");
    terminate(termOf("branch", {test.id}, {bodyBlock, exitBlock}, node.Line));
    // The target is pushed only after the condition is lowered, so break and continue in the body
    // refer to this loop, and continue goes to the condition block.
    loops.push_back(loopTarget{conditionBlock, exitBlock});
    current = bodyBlock;
    stmt(body);
    // A negative `current` means the body already ended in a terminator such as return or break,
    // so no back jump is added.
    if (current >= 0) terminate(termOf("jump", {}, {conditionBlock}, node.Line));
    loops.pop_back();
    current = exitBlock;
}

// The collection is evaluated once; the loop variable is a fresh copy of each element.
void cfgLower::forLoop(const Node& node) {
    const Node& body = child(node, 1);
    const binding collection = expr(child(node, 0));
    const flow::Type element = flow::Element(collection.t);
    if (element.empty()) fail(node, "for/in requer lista");
    // The index is a separate copied temporary so the step block can overwrite it. The length is
    // taken once, before the loop, so the bound stays fixed.
    const binding zero = emitInto(node, "const", "int", {}, "0");
    const binding index = emitInto(node, "copy", "int", {zero.id});
    const binding length = emitInto(node, "len", "int", {collection.id});
    const std::int64_t conditionBlock = newBlock();
    const std::int64_t bodyBlock = newBlock();
    const std::int64_t stepBlock = newBlock();
    const std::int64_t exitBlock = newBlock();
    terminate(termOf("jump", {}, {conditionBlock}, node.Line));

    current = conditionBlock;
    const binding more = emitInto(node, "lt", "bool", {index.id, length.id});
    terminate(termOf("branch", {more.id}, {bodyBlock, exitBlock}, node.Line));

    current = bodyBlock;
    // This scope holds only the loop variable and is popped after the body, so the name is not
    // visible after the loop.
    scopes.emplace_back();
    const binding item = emitInto(node, "index", element, {collection.id, index.id});
    // The element temporary itself serves as the loop variable's slot.
    declare(node, item.id, element, false);
    // continue targets the step block so the index still advances. With length 3, the index runs
    // 0, 1, 2, and the loop exits at 3.
    loops.push_back(loopTarget{stepBlock, exitBlock});
    stmt(body);
    loops.pop_back();
    scopes.pop_back();
    if (current >= 0) terminate(termOf("jump", {}, {stepBlock}, node.Line));

    current = stepBlock;
    const binding one = emitInto(node, "const", "int", {}, "1");
    const binding next = emitInto(node, "add", "int", {index.id, one.id});
    // The index slot is overwritten in place and read by the condition block on the next test.
    emit(instrOf("copy", index.id, {next.id}, "", node.Line));
    terminate(termOf("jump", {}, {conditionBlock}, node.Line));
    current = exitBlock;
}

}  // namespace lower
