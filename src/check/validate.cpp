#include "check/validate.h"

#include <map>
#include <memory>

#include "support/error.h"

namespace compiler {
namespace {

// One lexical scope: names mapped to whether they are fixed (not assignable).
struct scope {
    const scope* parent = nullptr;
    std::map<std::string, bool, std::less<>> names;

    // The nearest scope outwards that declares `name`, or none.
    const scope* find(std::string_view name) const {
        for (const scope* s = this; s != nullptr; s = s->parent) {
            if (s->names.find(name) != s->names.end()) return s;
        }
        return nullptr;
    }
    bool fixed(std::string_view name) const { return names.find(name)->second; }
};

constexpr std::string_view kBuiltins[] = {"print", "len", "assert", "parallel"};

class validator {
public:
    explicit validator(const std::string& path) : path_(path) {}

    void run(const Node& tree, const std::set<std::string>& symbols, const std::vector<std::string>& imports) {
        for (const std::string& symbol : symbols) root_.names.emplace(symbol, true);
        for (const std::string& imported : imports) {
            const std::size_t dot = imported.rfind('.');
            const std::string alias = dot == std::string::npos ? imported : imported.substr(dot + 1);
            if (root_.names.count(alias) != 0) setupError("nome de módulo conflitante: " + alias);
            root_.names.emplace(alias, true);
            reserved_.insert(alias);
        }
        for (std::string_view builtin : kBuiltins) {
            if (root_.names.count(builtin) != 0) setupError("nome reservado: " + std::string(builtin));
            root_.names.emplace(builtin, true);
            reserved_.emplace(builtin);
        }
        for (const Node& statement : tree.Children) checkStatement(statement, root_, 0);
    }

private:
    [[noreturn]] void setupError(const std::string& message) const {
        throw support::Error(path_ + ": E003 " + message);
    }
    [[noreturn]] void error(const Node& at, const std::string& message) const {
        throw support::Error(path_ + ":" + std::to_string(at.Line) + ": E003 " + message);
    }
    bool isReserved(const std::string& name) const { return reserved_.count(name) != 0; }

    void checkFunction(const Node& fn, bool isMethod) {
        scope inner{&root_, {}};
        if (isMethod) inner.names.emplace("self", false);
        for (std::size_t i = 0; i + 1 < fn.Children.size(); ++i) {
            const Node& param = fn.Children[i];
            if (param.Kind != NodeKind::Param) continue;
            if (inner.names.count(param.Value) != 0 || isReserved(param.Value)) {
                error(param, "parâmetro duplicado: " + param.Value);
            }
            inner.names.emplace(param.Value, false);
        }
        if (!fn.Children.empty()) checkStatement(fn.Children.back(), inner, 0);
    }

    void checkStatement(const Node& node, scope& current, int loopDepth) {
        switch (node.Kind) {
            case NodeKind::Fn:
                checkFunction(node, false);
                return;
            case NodeKind::If:
                checkExpression(node.Children.front(), current);
                for (std::size_t i = 1; i < node.Children.size(); ++i) {
                    checkStatement(node.Children[i], current, loopDepth);
                }
                return;
            case NodeKind::While:
                checkExpression(node.Children[0], current);
                checkStatement(node.Children[1], current, loopDepth + 1);
                return;
            case NodeKind::For: {
                checkExpression(node.Children[0], current);
                scope inner{&current, {}};
                if (isReserved(node.Value)) error(node, "nome reservado: " + node.Value);
                inner.names.emplace(node.Value, false);
                checkStatement(node.Children[1], inner, loopDepth + 1);
                return;
            }
            case NodeKind::Block: {
                scope inner{&current, {}};
                for (const Node& child : node.Children) checkStatement(child, inner, loopDepth);
                return;
            }
            case NodeKind::Let:
            case NodeKind::Const: {
                checkExpression(node.Children.back(), current);
                if (isReserved(node.Value)) error(node, "nome reservado: " + node.Value);
                if (&current != &root_ && current.names.count(node.Value) != 0) {
                    error(node, "nome duplicado: " + node.Value);
                }
                current.names[node.Value] = node.Kind == NodeKind::Const;
                return;
            }
            case NodeKind::Assign: {
                const Node& target = node.Children.front();
                if (target.Kind == NodeKind::Name) {
                    const scope* owner = current.find(target.Value);
                    if (owner != nullptr && owner->fixed(target.Value)) {
                        error(node, "não é possível alterar constante ou símbolo: " + target.Value);
                    }
                }
                for (const Node& child : node.Children) checkExpression(child, current);
                return;
            }
            case NodeKind::Struct:
            case NodeKind::Class: {
                std::set<std::string> members;
                for (const Node& member : node.Children) {
                    if (!members.insert(member.Value).second) error(member, "membro duplicado: " + member.Value);
                    if (member.Kind == NodeKind::Method) checkFunction(member, true);
                }
                return;
            }
            case NodeKind::Enum:
                return;
            case NodeKind::Break:
            case NodeKind::Continue:
                if (loopDepth == 0) error(node, "instrução fora de repetição");
                return;
            default:
                for (const Node& child : node.Children) checkExpression(child, current);
                return;
        }
    }

    void checkExpression(const Node& node, const scope& current) {
        if (node.Kind == NodeKind::Name && current.find(node.Value) == nullptr) {
            error(node, "identificador não declarado: " + node.Value);
        }
        for (const Node& child : node.Children) checkExpression(child, current);
    }

    const std::string& path_;
    scope root_;
    std::set<std::string, std::less<>> reserved_;
};

}  // namespace

void validate(const Node& tree, const std::string& path, const std::set<std::string>& symbols,
              const std::vector<std::string>& imports) {
    validator(path).run(tree, symbols, imports);
}

}  // namespace compiler
