#include "check/validate.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "support/error.h"

namespace compiler {
namespace {

// One lexical scope: names mapped to whether they are fixed (not assignable). Names
// are views into the tree, the symbol set and the import list, which outlive the
// check. The root scope holds every module symbol and is hashed; inner scopes hold a
// handful of names, where a short list beats a hash table.
class scope {
public:
    explicit scope(const scope* parent) : parent_(parent) {}

    // Whether `name` is declared here, and if so whether it is fixed.
    const bool* findHere(std::string_view name) const {
        if (parent_ == nullptr) {
            const auto found = root_.find(name);
            return found == root_.end() ? nullptr : &found->second;
        }
        for (const auto& [declared, fixed] : names_) {
            if (declared == name) return &fixed;
        }
        return nullptr;
    }

    // The nearest declaration outwards: its fixed flag, or none.
    const bool* find(std::string_view name) const {
        for (const scope* s = this; s != nullptr; s = s->parent_) {
            if (const bool* fixed = s->findHere(name)) return fixed;
        }
        return nullptr;
    }

    void declare(std::string_view name, bool fixed) {
        if (parent_ == nullptr) {
            root_[name] = fixed;
        } else if (bool* existing = const_cast<bool*>(findHere(name))) {
            *existing = fixed;
        } else {
            names_.emplace_back(name, fixed);
        }
    }

    void reserve(std::size_t count) { root_.reserve(count); }
    bool isRoot() const { return parent_ == nullptr; }

private:
    const scope* parent_;
    std::unordered_map<std::string_view, bool> root_;
    std::vector<std::pair<std::string_view, bool>> names_;
};

constexpr std::string_view kBuiltins[] = {"print", "len", "assert", "parallel"};

class validator {
public:
    explicit validator(const std::string& path) : path_(path) {}

    void run(const Node& tree, const NameSet& symbols, const std::vector<std::string>& imports) {
        root_.reserve(symbols.size() + imports.size() + std::size(kBuiltins));
        for (const std::string& symbol : symbols) root_.declare(symbol, true);
        for (const std::string& imported : imports) {
            const std::size_t dot = imported.rfind('.');
            const std::string_view alias =
                dot == std::string::npos ? std::string_view(imported) : std::string_view(imported).substr(dot + 1);
            if (root_.findHere(alias) != nullptr) setupError("nome de módulo conflitante: " + std::string(alias));
            root_.declare(alias, true);
            reserved_.insert(alias);
        }
        for (std::string_view builtin : kBuiltins) {
            if (root_.findHere(builtin) != nullptr) setupError("nome reservado: " + std::string(builtin));
            root_.declare(builtin, true);
            reserved_.insert(builtin);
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
    bool isReserved(std::string_view name) const { return reserved_.count(name) != 0; }

    void checkFunction(const Node& fn, bool isMethod) {
        scope inner(&root_);
        if (isMethod) inner.declare("self", false);
        for (std::size_t i = 0; i + 1 < fn.Children.size(); ++i) {
            const Node& param = fn.Children[i];
            if (param.Kind != NodeKind::Param) continue;
            if (inner.findHere(param.Value) != nullptr || isReserved(param.Value)) {
                error(param, "parâmetro duplicado: " + param.Value);
            }
            inner.declare(param.Value, false);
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
                scope inner(&current);
                if (isReserved(node.Value)) error(node, "nome reservado: " + node.Value);
                inner.declare(node.Value, false);
                checkStatement(node.Children[1], inner, loopDepth + 1);
                return;
            }
            case NodeKind::Block: {
                scope inner(&current);
                for (const Node& child : node.Children) checkStatement(child, inner, loopDepth);
                return;
            }
            case NodeKind::Let:
            case NodeKind::Const: {
                checkExpression(node.Children.back(), current);
                if (isReserved(node.Value)) error(node, "nome reservado: " + node.Value);
                if (!current.isRoot() && current.findHere(node.Value) != nullptr) {
                    error(node, "nome duplicado: " + node.Value);
                }
                current.declare(node.Value, node.Kind == NodeKind::Const);
                return;
            }
            case NodeKind::Assign: {
                const Node& target = node.Children.front();
                if (target.Kind == NodeKind::Name) {
                    const bool* fixed = current.find(target.Value);
                    if (fixed != nullptr && *fixed) {
                        error(node, "não é possível alterar constante ou símbolo: " + target.Value);
                    }
                }
                for (const Node& child : node.Children) checkExpression(child, current);
                return;
            }
            case NodeKind::Struct:
            case NodeKind::Class: {
                std::unordered_set<std::string_view> members;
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
    scope root_{nullptr};
    std::unordered_set<std::string_view> reserved_;
};

}  // namespace

void validate(const Node& tree, const std::string& path, const NameSet& symbols,
              const std::vector<std::string>& imports) {
    validator(path).run(tree, symbols, imports);
}

}  // namespace compiler
