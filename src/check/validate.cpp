#include "check/validate.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "support/error.h"

namespace compiler {
namespace {

// The names visible at one point of the walk. Each name maps to its innermost
// declaration, and every declaration links to the one it shadows, so a lookup costs
// one hash probe however deeply scopes nest and however many names they hold. Names
// are views into the tree, the symbol set and the import list, which outlive the
// check. Depth 0 is the module's own scope; a function opens a frame, inside which
// the scopes of the function that encloses it are out of sight.
class scopes {
public:
    // Whether `name` is declared in the innermost scope, and if so whether it is fixed.
    const bool* findHere(std::string_view name) const {
        const int at = innermost(name);
        return at >= 0 && bindings_[at].depth == depth_ ? &bindings_[at].fixed : nullptr;
    }

    // The nearest visible declaration outwards: its fixed flag, or none.
    const bool* find(std::string_view name) const {
        for (int at = innermost(name); at >= 0; at = bindings_[at].shadowed) {
            const binding& b = bindings_[at];
            if (b.depth == 0 || b.depth >= frameBase_) return &b.fixed;
        }
        return nullptr;
    }

    void declare(std::string_view name, bool fixed) {
        int& head = heads_.try_emplace(name, -1).first->second;
        if (head >= 0 && bindings_[head].depth == depth_) {
            bindings_[head].fixed = fixed;
            return;
        }
        bindings_.push_back({&head, depth_, fixed, head});
        head = static_cast<int>(bindings_.size()) - 1;
    }

    void reserve(std::size_t count) {
        heads_.reserve(count);
        bindings_.reserve(count);
    }
    bool atRoot() const { return depth_ == 0; }

    // A scope for the lifetime of the object; `function` starts a new frame.
    class open {
    public:
        open(scopes& owner, bool function)
            : owner_(owner), mark_(owner.bindings_.size()), frameBase_(owner.frameBase_) {
            ++owner_.depth_;
            if (function) owner_.frameBase_ = owner_.depth_;
        }
        ~open() {
            while (owner_.bindings_.size() > mark_) {
                const binding& b = owner_.bindings_.back();
                *b.head = b.shadowed;
                owner_.bindings_.pop_back();
            }
            owner_.frameBase_ = frameBase_;
            --owner_.depth_;
        }
        open(const open&) = delete;
        open& operator=(const open&) = delete;

    private:
        scopes& owner_;
        std::size_t mark_;
        int frameBase_;
    };

private:
    struct binding {
        int* head;  // the name's entry in heads_, which stays put as the table grows
        int depth;
        bool fixed;
        int shadowed;  // the declaration this one hides, or -1
    };

    int innermost(std::string_view name) const {
        const auto found = heads_.find(name);
        return found == heads_.end() ? -1 : found->second;
    }

    // Identifiers are short: an inline FNV-1a hash costs less than the library's.
    struct nameHash {
        std::size_t operator()(std::string_view name) const noexcept {
            std::uint64_t h = 14695981039346656037ull;
            for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
            return static_cast<std::size_t>(h ^ (h >> 32));
        }
    };
    std::unordered_map<std::string_view, int, nameHash> heads_;
    std::vector<binding> bindings_;
    int depth_ = 0;
    int frameBase_ = 1;
};

constexpr std::string_view kBuiltins[] = {"print", "len", "assert", "parallel"};

class validator {
public:
    explicit validator(const std::string& path) : path_(path) {}

    void run(const Node& tree, const NameSet& symbols, const std::vector<std::string>& imports) {
        scopes_.reserve(symbols.size() + imports.size() + std::size(kBuiltins));
        for (const std::string& symbol : symbols) scopes_.declare(symbol, true);
        for (const std::string& imported : imports) {
            const std::size_t dot = imported.rfind('.');
            const std::string_view alias =
                dot == std::string::npos ? std::string_view(imported) : std::string_view(imported).substr(dot + 1);
            if (scopes_.findHere(alias) != nullptr) setupError("nome de módulo conflitante: " + std::string(alias));
            scopes_.declare(alias, true);
            reserved_.insert(alias);
        }
        for (std::string_view builtin : kBuiltins) {
            if (scopes_.findHere(builtin) != nullptr) setupError("nome reservado: " + std::string(builtin));
            scopes_.declare(builtin, true);
            reserved_.insert(builtin);
        }
        for (const Node& statement : tree.Children) checkStatement(statement, 0);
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
        const scopes::open frame(scopes_, /*function=*/true);
        if (isMethod) scopes_.declare("self", false);
        for (std::size_t i = 0; i + 1 < fn.Children.size(); ++i) {
            const Node& param = fn.Children[i];
            if (param.Kind != NodeKind::Param) continue;
            if (scopes_.findHere(param.Value) != nullptr || isReserved(param.Value)) {
                error(param, "parâmetro duplicado: " + param.Value);
            }
            scopes_.declare(param.Value, false);
        }
        if (!fn.Children.empty()) checkStatement(fn.Children.back(), 0);
    }

    void checkStatement(const Node& node, int loopDepth) {
        switch (node.Kind) {
            case NodeKind::Fn:
                checkFunction(node, false);
                return;
            case NodeKind::If:
                checkExpression(node.Children.front());
                for (std::size_t i = 1; i < node.Children.size(); ++i) {
                    checkStatement(node.Children[i], loopDepth);
                }
                return;
            case NodeKind::While:
                checkExpression(node.Children[0]);
                checkStatement(node.Children[1], loopDepth + 1);
                return;
            case NodeKind::For: {
                checkExpression(node.Children[0]);
                const scopes::open loop(scopes_, /*function=*/false);
                if (isReserved(node.Value)) error(node, "nome reservado: " + node.Value);
                scopes_.declare(node.Value, false);
                checkStatement(node.Children[1], loopDepth + 1);
                return;
            }
            case NodeKind::Block: {
                const scopes::open block(scopes_, /*function=*/false);
                for (const Node& child : node.Children) checkStatement(child, loopDepth);
                return;
            }
            case NodeKind::Let:
            case NodeKind::Const: {
                checkExpression(node.Children.back());
                if (isReserved(node.Value)) error(node, "nome reservado: " + node.Value);
                if (!scopes_.atRoot() && scopes_.findHere(node.Value) != nullptr) {
                    error(node, "nome duplicado: " + node.Value);
                }
                scopes_.declare(node.Value, node.Kind == NodeKind::Const);
                return;
            }
            case NodeKind::Assign: {
                const Node& target = node.Children.front();
                if (target.Kind == NodeKind::Name) {
                    const bool* fixed = scopes_.find(target.Value);
                    if (fixed != nullptr && *fixed) {
                        error(node, "não é possível alterar constante ou símbolo: " + target.Value);
                    }
                }
                for (const Node& child : node.Children) checkExpression(child);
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
                for (const Node& child : node.Children) checkExpression(child);
                return;
        }
    }

    void checkExpression(const Node& node) {
        if (node.Kind == NodeKind::Name && scopes_.find(node.Value) == nullptr) {
            error(node, "identificador não declarado: " + node.Value);
        }
        for (const Node& child : node.Children) checkExpression(child);
    }

    const std::string& path_;
    scopes scopes_;
    std::unordered_set<std::string_view> reserved_;
};

}  // namespace

void validate(const Node& tree, const std::string& path, const NameSet& symbols,
              const std::vector<std::string>& imports) {
    validator(path).run(tree, symbols, imports);
}

}  // namespace compiler
