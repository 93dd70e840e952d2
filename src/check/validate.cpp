#include "check/validate.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>

#include "support/error.h"
#include "support/name_hash.h"

namespace compiler {
namespace {

using support::hashName;

// Gives each name a dense id, kept for the life of the table. An open-addressing table
// of slots that hold an id and the hash's upper half: a probe compares the text only
// when that half matches, and a miss touches one cache line.
class nameIds {
public:
    int find(std::string_view name, std::uint64_t hash) const {
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const slot s = slots_[at];
            if (s.id == 0) return -1;
            if (s.tag == tag(hash) && names_[s.id - 1].text == name) return static_cast<int>(s.id - 1);
        }
    }

    int insert(std::string_view name, std::uint64_t hash) {
        std::size_t at = hash & mask_;
        for (;; at = (at + 1) & mask_) {
            const slot s = slots_[at];
            if (s.id == 0) break;
            if (s.tag == tag(hash) && names_[s.id - 1].text == name) return static_cast<int>(s.id - 1);
        }
        names_.push_back({name, hash});
        slots_[at] = {static_cast<std::uint32_t>(names_.size()), tag(hash)};
        if (names_.size() * 2 > slots_.size()) reserve(names_.size());
        return static_cast<int>(names_.size() - 1);
    }

    // Room for `count` names at most half full, so probe runs stay short.
    void reserve(std::size_t count) {
        std::size_t size = 16;
        while (size < count * 2 + 2) size *= 2;
        if (size <= slots_.size()) return;
        slots_.assign(size, slot{});
        mask_ = size - 1;
        for (std::size_t id = 0; id < names_.size(); ++id) {
            std::size_t at = names_[id].hash & mask_;
            while (slots_[at].id != 0) at = (at + 1) & mask_;
            slots_[at] = {static_cast<std::uint32_t>(id + 1), tag(names_[id].hash)};
        }
        names_.reserve(size / 2);
    }

    std::string_view name(int id) const { return names_[id].text; }

private:
    struct slot {
        std::uint32_t id;  // the name's id + 1; 0 marks an empty slot
        std::uint32_t tag;
    };
    struct entry {
        std::string_view text;
        std::uint64_t hash;
    };
    static std::uint32_t tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

    std::vector<slot> slots_ = std::vector<slot>(16);
    std::vector<entry> names_;
    std::size_t mask_ = 15;
};

// What a name refers to where it is used.
enum class reference : std::uint8_t { undeclared, variable, fixed };

// The names visible at one point of the walk. Each name maps to its innermost
// declaration, and every declaration links to the one it shadows, so a lookup costs
// one probe however deeply scopes nest. Depth 0 is the module's own scope; a function
// opens a frame, inside which the scopes of the function that encloses it are out of
// sight. The module's symbols, which can number in the hundred thousands, are looked up
// in the module's own set behind every declaration, only when nothing declared hides
// them: far fewer names reach them than there are symbols, so copying the set into a
// table for each file would cost more than it saves. The table of declarations stays
// small enough to stay in cache. Names are views into the tree and the import list,
// which outlive the check.
class scopes {
public:
    explicit scopes(const NameSet& symbols) : symbols_(symbols) {}

    // The id of a name about to be declared.
    int intern(std::string_view name) {
        const int id = ids_.insert(name, hashName(name));
        if (static_cast<std::size_t>(id) == names_.size()) names_.push_back({});
        return id;
    }

    // Whether the name is declared in the innermost scope, and if so whether it is fixed.
    reference findHere(int id) const {
        const int head = names_[id].head;
        if (head >= 0 && bindings_[head].depth == depth_) return kind(bindings_[head]);
        if (depth_ == 0 && isSymbol(ids_.name(id))) return reference::fixed;
        return reference::undeclared;
    }

    // The nearest visible declaration outwards.
    reference find(std::string_view name) const {
        const std::uint64_t hash = hashName(name);
        const int id = ids_.find(name, hash);
        if (id >= 0) {
            // Shadowing declarations sit deeper than the ones they hide, so the first
            // outside the frame is either at depth 0 or hides nothing visible.
            for (int at = names_[id].head; at >= 0; at = bindings_[at].shadowed) {
                const binding& b = bindings_[at];
                if (b.depth == 0 || b.depth >= frameBase_) return kind(b);
            }
        }
        return isSymbol(name) ? reference::fixed : reference::undeclared;
    }

    void declare(int id, bool fixed) {
        int& head = names_[id].head;
        if (head >= 0 && bindings_[head].depth == depth_) {
            bindings_[head].fixed = fixed;
            return;
        }
        bindings_.push_back({id, depth_, head, fixed});
        head = static_cast<int>(bindings_.size()) - 1;
    }

    // Reserved names (builtins and import aliases) cannot be declared again anywhere.
    void reserve(int id) { names_[id].reserved = true; }
    bool isReserved(int id) const { return names_[id].reserved; }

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
                owner_.names_[b.id].head = b.shadowed;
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
        int id;
        int depth;
        int shadowed;  // the declaration this one hides, or -1
        bool fixed;
    };
    struct nameState {
        int head = -1;  // the innermost declaration, or -1
        bool reserved = false;
    };

    static reference kind(const binding& b) { return b.fixed ? reference::fixed : reference::variable; }
    // Out of line: most names resolve to a declaration, and most symbol names are short
    // enough that the key costs no allocation.
    [[gnu::noinline]] bool isSymbol(std::string_view name) const { return symbols_.contains(name); }

    const NameSet& symbols_;
    nameIds ids_;                    // every name declared so far
    std::vector<nameState> names_;   // by id
    std::vector<binding> bindings_;
    int depth_ = 0;
    int frameBase_ = 1;
};

constexpr std::string_view kBuiltins[] = {"print", "len", "assert", "parallel"};

// Records with more members than this check for repeats with a hash set.
constexpr std::size_t kMembersScannedInline = 16;

}  // namespace

class validator {
public:
    validator(const std::string& path, const NameSet& symbols) : path_(path), scopes_(symbols) {}

    // The import aliases and builtins, reserved before any statement.
    void begin(const std::vector<std::string>& imports) {
        for (const std::string& imported : imports) {
            const std::size_t dot = imported.rfind('.');
            const std::string_view alias =
                dot == std::string::npos ? std::string_view(imported) : std::string_view(imported).substr(dot + 1);
            const int id = scopes_.intern(alias);
            if (scopes_.findHere(id) != reference::undeclared) {
                setupError("nome de módulo conflitante: " + std::string(alias));
            }
            scopes_.declare(id, true);
            scopes_.reserve(id);
        }
        for (std::string_view builtin : kBuiltins) {
            const int id = scopes_.intern(builtin);
            if (scopes_.findHere(id) != reference::undeclared) setupError("nome reservado: " + std::string(builtin));
            scopes_.declare(id, true);
            scopes_.reserve(id);
        }
        self_ = scopes_.intern("self");
    }

    void statement(const Node& statement) { checkStatement(statement, 0); }

private:
    [[noreturn]] void setupError(const std::string& message) const {
        throw support::Error(path_ + ": E003 " + message);
    }
    // Out of line, so the walk's frames carry no string building.
    [[noreturn, gnu::noinline, gnu::cold]] void error(const Node& at, std::string_view message,
                                                      std::string_view name = {}) const {
        std::string text = path_ + ":" + std::to_string(at.Line) + ": E003 ";
        text.append(message).append(name);
        throw support::Error(text);
    }

    void checkFunction(const Node& fn, bool isMethod) {
        const scopes::open frame(scopes_, /*function=*/true);
        if (isMethod) scopes_.declare(self_, false);
        for (std::size_t i = 0; i + 1 < fn.Children.size(); ++i) {
            const Node& param = fn.Children[i];
            if (param.Kind != NodeKind::Param) continue;
            const int id = scopes_.intern(param.Value);
            if (scopes_.findHere(id) != reference::undeclared || scopes_.isReserved(id)) {
                error(param, "parâmetro duplicado: ", param.Value);
            }
            scopes_.declare(id, false);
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
                const int id = scopes_.intern(node.Value);
                if (scopes_.isReserved(id)) error(node, "nome reservado: ", node.Value);
                scopes_.declare(id, false);
                checkStatement(node.Children[1], loopDepth + 1);
                return;
            }
            case NodeKind::Block: {
                const scopes::open block(scopes_, /*function=*/false);
                prefetchChildren(node);
                for (const Node& child : node.Children) checkStatement(child, loopDepth);
                return;
            }
            case NodeKind::Let:
            case NodeKind::Const: {
                checkExpression(node.Children.back());
                const int id = scopes_.intern(node.Value);
                if (scopes_.isReserved(id)) error(node, "nome reservado: ", node.Value);
                if (!scopes_.atRoot() && scopes_.findHere(id) != reference::undeclared) {
                    error(node, "nome duplicado: ", node.Value);
                }
                scopes_.declare(id, node.Kind == NodeKind::Const);
                return;
            }
            case NodeKind::Assign: {
                const Node& target = node.Children.front();
                if (target.Kind == NodeKind::Name && scopes_.find(target.Value) == reference::fixed) {
                    error(node, "não é possível alterar constante ou símbolo: ", target.Value);
                }
                for (const Node& child : node.Children) checkExpression(child);
                return;
            }
            case NodeKind::Struct:
            case NodeKind::Class:
                checkMembers(node);
                return;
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

    // Member names are unique within a record; methods are checked in member order, so
    // a repeat after a method is reported after that method's own failures.
    void checkMembers(const Node& record) {
        const NodeList& members = record.Children;
        std::unordered_set<std::string_view> seen;
        const bool scan = members.size() <= kMembersScannedInline;
        for (std::size_t i = 0; i < members.size(); ++i) {
            const Node& member = members[i];
            bool repeated = false;
            if (scan) {
                for (std::size_t j = 0; j < i && !repeated; ++j) repeated = members[j].Value == member.Value;
            } else {
                repeated = !seen.insert(member.Value).second;
            }
            if (repeated) error(member, "membro duplicado: ", member.Value);
            if (member.Kind == NodeKind::Method) checkFunction(member, true);
        }
    }

    // Names are the leaves of most expressions: checking each child before descending
    // into it visits the tree in the same order with a call only per inner node.
    void checkExpression(const Node& node) {
        checkName(node);
        checkChildren(node);
    }
    void checkChildren(const Node& node) {
        prefetchChildren(node);
        for (const Node& child : node.Children) {
            checkName(child);
            if (!child.Children.empty()) checkChildren(child);
        }
    }
    void checkName(const Node& node) const {
        if (node.Kind == NodeKind::Name && scopes_.find(node.Value) == reference::undeclared) {
            error(node, "identificador não declarado: ", node.Value);
        }
    }

    // The walk waits on memory more than it computes: asking for every child's own
    // children up front lets those loads overlap instead of following one another.
    static void prefetchChildren(const Node& node) {
        for (const Node& child : node.Children) __builtin_prefetch(child.Children.begin());
    }

    const std::string& path_;
    scopes scopes_;
    int self_ = -1;
};

StatementValidator::StatementValidator(const std::string& path, const NameSet& symbols,
                                       const std::vector<std::string>& imports)
    : checker_(std::make_unique<validator>(path, symbols)) {
    checker_->begin(imports);
}

StatementValidator::~StatementValidator() = default;

void StatementValidator::check(const Node& statement) { checker_->statement(statement); }

void validate(const Node& tree, const std::string& path, const NameSet& symbols,
              const std::vector<std::string>& imports) {
    StatementValidator checker(path, symbols, imports);
    for (const Node& statement : tree.Children) checker.check(statement);
}

}  // namespace compiler
