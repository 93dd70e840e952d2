// Statements that shape no loop: blocks, call statements, returns, break and
// continue, and if/else chains.
#include "lower/state.h"

namespace lower {

// The open-block check turns code after return, break or continue in the same block into an error,
// because terminate left current at -1.
void cfgLower::stmt(const Node& node) {
    if (current < 0) fail(node, "instrução inalcançável não suportada na IR2");
    switch (node.Kind) {
    case NodeKind::Block:
        // A Block node gets its own scope, so its names are gone after its last statement; stmt is
        // applied recursively to each child.
        scopes.emplace_back();
        for (const Node& inner : node.Children) stmt(inner);
        scopes.pop_back();
        return;
    case NodeKind::Expr: {
        const Node& inner = child(node, 0);
        // Only a call may stand as an expression statement, and call is told it is used as one.
        if (inner.Kind != NodeKind::Call) fail(node, "instrução requer chamada");
        call(inner, true);
        return;
    }
    case NodeKind::Let:
    case NodeKind::Const:
        letOrConst(node);
        return;
    case NodeKind::Assign:
        assign(node);
        return;
    case NodeKind::Return:
        if (!node.Children.empty()) {
            const binding value = expr(node.Children[0]);
            // The value must have exactly the function's return type; no conversion is made.
            if (value.t != function.Return) fail(node, "tipo de retorno incompatível");
            terminate(termOf("ret", {value.id}, {}, node.Line));
        } else {
            if (function.Return != "void") fail(node, "retorno obrigatório");
            terminate(termOf("ret", {}, {}, node.Line));
        }
        return;
    case NodeKind::Break:
    case NodeKind::Continue: {
        if (loops.empty()) fail(node, "instrução fora de laço");
        const loopTarget& loop = loops.back();
        // The jump goes to the innermost loop's targets and closes the current block.
        terminate(termOf("jump", {}, {node.Kind == NodeKind::Break ? loop.breakTo : loop.continueTo}, node.Line));
        return;
    }
    case NodeKind::If:
        ifStatement(node);
        return;
    case NodeKind::While:
        whileLoop(node);
        return;
    case NodeKind::For:
        forLoop(node);
        return;
    default:
        fail(node, "instrução ainda não suportada: " + std::string(compiler::kindName(node.Kind)));
    }
}

// The else block exists even without an else part; the join block only when a
// branch can flow on, numbered after every block made inside the branches.
void cfgLower::ifStatement(const Node& node) {
    const binding condition = expr(child(node, 0));
    if (condition.t != "bool") fail(node, "condição requer bool");
    const Node& thenPart = child(node, 1);
    // Both blocks are numbered before either branch is lowered: with the next free number n, then
    // gets n and else n+1.
    const std::int64_t thenBlock = newBlock();
    const std::int64_t elseBlock = newBlock();
    terminate(termOf("branch", {condition.id}, {thenBlock, elseBlock}, node.Line));
    current = thenBlock;
    stmt(thenPart);
    // An open block after a branch means it falls through; -1 means it ended with a return, break
    // or continue.
    const std::int64_t thenOpen = current;
    current = elseBlock;
    if (node.Children.size() > 2) stmt(node.Children[2]);
    const std::int64_t elseOpen = current;
    // When neither branch falls through, no join is made and the if statement itself leaves no
    // open block, so a following statement fails as unreachable.
    if (thenOpen < 0 && elseOpen < 0) {
        current = -1;
        return;
    }
    // If the branches made blocks n+2 to n+4, the join gets n+5.
    const std::int64_t join = newBlock();
    // Each branch that falls through jumps to the join; an empty else block does so directly.
    for (std::int64_t open : {thenOpen, elseOpen}) {
        if (open < 0) continue;
        current = open;
        terminate(termOf("jump", {}, {join}, node.Line));
    }
    current = join;
}

}  // namespace lower
