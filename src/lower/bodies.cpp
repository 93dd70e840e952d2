// One function body: its slots for the receiver and parameters, its statements, the
// closing return of a void function, and the removal of unreachable blocks.
#include "lower/declarations.h"
#include "lower/prune.h"

#include <utility>

namespace lower {
namespace {

// app.shop.cart -> cart: shop/cart; a later import with the same last part wins.
std::map<std::string, std::string> aliasesOf(const Source& src) {
    std::map<std::string, std::string> aliases;
    for (const std::string& imported : src.Imports) {
        std::string_view rest = imported;
        if (rest.starts_with("app.")) rest.remove_prefix(4);
        std::string module(rest);
        for (char& c : module) {
            if (c == '.') c = '/';
        }
        const std::size_t dot = rest.rfind('.');
        const std::string last(dot == std::string_view::npos ? rest : rest.substr(dot + 1));
        aliases[last] = module;
    }
    return aliases;
}

}  // namespace

flow::Function lowerBody(const job& work, const sharedTables& tables) {
    const Node& node = *work.n;
    const signature& sig = tables.signatures.at(work.key);
    cfgLower state(*work.s, tables, aliasesOf(*work.s));
    state.function.Name = work.key;
    state.function.Params = static_cast<std::int64_t>(sig.params.size());
    state.function.Return = sig.ret;
    state.current = state.newBlock();
    if (!work.receiver.empty()) {
        const std::int64_t self = state.newSlot(work.receiver, "self");
        state.scopes.back()["self"] = binding{self, work.receiver, true};
    }
    const Node& body = state.child(node, node.Children.empty() ? 0 : node.Children.size() - 1);
    for (std::size_t i = 0; i + 1 < node.Children.size(); ++i) {
        const Node& param = node.Children[i];
        if (param.Kind != NodeKind::Param) continue;
        const flow::Type t = state.typ(state.child(param, 0));
        state.declare(param, state.newSlot(t, param.Value), t, false);
    }
    state.stmt(body);
    if (state.current >= 0) {
        if (state.function.Return != "void") state.fail(node, "nem todos os caminhos retornam valor");
        state.terminate(termOf("ret", {}, {}, node.Line));
    }
    pruneCFG(state.function);
    return std::move(state.function);
}

}  // namespace lower
