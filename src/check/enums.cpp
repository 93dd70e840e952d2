// Enums: numbered per module, checked, and every Enum.Variant reference rewritten
// into an "enumvalue" node that carries the variant's number.
#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/passes.h"
#include "support/error.h"
#include "support/name_hash.h"

namespace compiler {
namespace {

std::string enumError(const Source& source, const Node& node, std::string_view message) {
    return source.Path + ":" + std::to_string(node.Line) + ": E003 enum: " + std::string(message);
}

bool isReservedTypeName(std::string_view name) {
    for (std::string_view reserved : {"int", "float", "float64", "bool", "string", "any", "Option", "Result"}) {
        if (name == reserved) return true;
    }
    return false;
}

bool declaresName(NodeKind kind) {
    switch (kind) {
        case NodeKind::Fn: case NodeKind::For: case NodeKind::Let: case NodeKind::Const:
        case NodeKind::Param: case NodeKind::Struct: case NodeKind::Class:
            return true;
        default:
            return false;
    }
}

// Names -> their position in order of insertion. The names are views of tree texts,
// so an entry costs no allocation; open addressing with an inline hash, because the
// names are short and looked up once for most nodes of a module.
class NameIndex {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    std::size_t size() const noexcept { return names_.size(); }
    std::string_view name(std::uint32_t position) const noexcept { return names_[position]; }

    std::uint32_t find(std::string_view name) const noexcept {
        if (slots_.empty()) return kNone;
        const std::uint64_t hash = hashOf(name);
        for (std::size_t i = hash & mask(); ; i = (i + 1) & mask()) {
            const Slot& slot = slots_[i];
            if (slot.position == kNone) return kNone;
            if (slot.tag == tagOf(hash) && names_[slot.position] == name) return slot.position;
        }
    }

    // Adds `name` as the next position; false, and nothing added, if it is there already.
    bool insert(std::string_view name) {
        if ((names_.size() + 1) * 2 > slots_.size()) rehash(std::max<std::size_t>(16, slots_.size() * 2));
        const std::uint64_t hash = hashOf(name);
        std::size_t i = hash & mask();
        for (; slots_[i].position != kNone; i = (i + 1) & mask()) {
            if (slots_[i].tag == tagOf(hash) && names_[slots_[i].position] == name) return false;
        }
        slots_[i] = {static_cast<std::uint32_t>(names_.size()), tagOf(hash)};
        names_.push_back(name);
        return true;
    }

private:
    struct Slot {
        std::uint32_t position = kNone;
        std::uint32_t tag = 0;  // high half of the hash: most mismatches end without reading the name
    };

    static std::uint64_t hashOf(std::string_view text) noexcept { return support::hashName(text); }
    static std::uint32_t tagOf(std::uint64_t hash) noexcept { return static_cast<std::uint32_t>(hash >> 32); }
    std::size_t mask() const noexcept { return slots_.size() - 1; }

    void rehash(std::size_t count) {
        slots_.assign(count, Slot{});
        for (std::uint32_t position = 0; position < names_.size(); ++position) {
            const std::uint64_t hash = hashOf(names_[position]);
            std::size_t i = hash & mask();
            while (slots_[i].position != kNone) i = (i + 1) & mask();
            slots_[i] = {position, tagOf(hash)};
        }
    }

    std::vector<Slot> slots_;  // a power of two in size, at most half full
    std::vector<std::string_view> names_;
};

// An enum's place in the table: the first 16 bytes of its name, big-endian and padded
// with zeros, order names as their texts do unless those bytes tie, so the sort seldom
// reads the names themselves.
struct TableKey {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::uint32_t position = 0;         // in ModuleEnums::declarations
    std::uint32_t firstVariant = 0;     // in ModuleEnums::sortedVariants
};

std::uint64_t bigEndianWord(std::string_view text, std::size_t from) {
    std::uint64_t word = 0;
    if (from < text.size()) {
        unsigned char bytes[8] = {};
        std::memcpy(bytes, text.data() + from, std::min<std::size_t>(8, text.size() - from));
        for (const unsigned char byte : bytes) word = word << 8 | byte;
    }
    return word;
}

// A module's enums, gathered over all its files before any file is rewritten.
struct ModuleEnums {
    NameIndex names;                 // enum name -> position in `declarations`
    // Each enum's variants. The arrays stay where they are while the top-level arrays
    // grow, which the generic pass may still do once they are gathered.
    std::vector<std::span<const Node>> declarations;
    std::vector<const std::map<std::string, int>*> variants;  // by position, into `table`
    // Gathered while the declarations are read in order, so that filling the table in
    // name order reads compact arrays rather than nodes spread over the tree.
    std::vector<TableKey> keys;                               // one per enum
    std::vector<std::pair<std::string_view, int>> sortedVariants;  // each enum's, in name order
    EnumTable table;                 // what callers read; moved to the module's last file
    std::size_t sourcesLeft = 0;
    std::bitset<256 * 16> shapes;    // first byte and length (15 for longer) of each enum name
};

// Most names checked against the enums are not enums; their first byte and length
// usually say so without hashing.
std::size_t shapeOf(std::string_view name) {
    return static_cast<unsigned char>(name[0]) * 16 + std::min<std::size_t>(name.size(), 15);
}

// Variant lists are short: comparing with the ones before is cheaper than a table.
constexpr std::size_t kLinearVariants = 16;

void checkVariants(const Source& source, const Node& declaration) {
    const NodeList& variants = declaration.Children;
    if (variants.size() <= kLinearVariants) {
        for (std::size_t i = 1; i < variants.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (variants[j].Value == variants[i].Value) {
                    throw support::Error(enumError(source, variants[i], "variante duplicada"));
                }
            }
        }
        return;
    }
    NameIndex seen;
    for (const Node& variant : variants) {
        if (!seen.insert(variant.Value)) throw support::Error(enumError(source, variant, "variante duplicada"));
    }
}

void collect(const Source& source, ModuleEnums& module) {
    const NodeList& program = source.Tree.Children;
    for (std::size_t i = 0; i < program.size(); ++i) {
        // An enum's variants and names lie away from the top-level array, which is read
        // in order: ask for those of the enum a few declarations ahead.
        constexpr std::size_t kAhead = 8;
        if (i + kAhead < program.size() && program[i + kAhead].Kind == NodeKind::Enum) {
            __builtin_prefetch(program[i + kAhead].Children.begin());
            __builtin_prefetch(program[i + kAhead].Value.data());
        }
        const Node& node = program[i];
        if (node.Kind != NodeKind::Enum) continue;
        if (node.Children.empty() || module.names.find(node.Value) != NameIndex::kNone) {
            throw support::Error(enumError(source, node, "enum vazio ou duplicado"));
        }
        if (isReservedTypeName(node.Value)) throw support::Error(enumError(source, node, "nome reservado"));
        checkVariants(source, node);
        module.keys.push_back({bigEndianWord(node.Value, 0), bigEndianWord(node.Value, 8),
                               static_cast<std::uint32_t>(module.declarations.size()),
                               static_cast<std::uint32_t>(module.sortedVariants.size())});
        int number = 0;
        for (const Node& variant : node.Children) module.sortedVariants.emplace_back(variant.Value, number++);
        std::sort(module.sortedVariants.end() - static_cast<std::ptrdiff_t>(node.Children.size()),
                  module.sortedVariants.end());
        module.names.insert(node.Value);
        module.declarations.emplace_back(node.Children.begin(), node.Children.size());
        if (!node.Value.empty()) module.shapes[shapeOf(node.Value)] = true;
    }
}

// The std::map tables filled in sorted order, each entry placed with an end hint, so
// that no insertion searches the tree.
void buildTable(ModuleEnums& module) {
    std::vector<TableKey>& keys = module.keys;
    std::sort(keys.begin(), keys.end(), [&](const TableKey& a, const TableKey& b) {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        return module.names.name(a.position) < module.names.name(b.position);
    });
    module.variants.assign(keys.size(), nullptr);
    for (const TableKey& key : keys) {
        const auto entry = module.table.emplace_hint(module.table.end(), std::piecewise_construct,
                                                     std::forward_as_tuple(module.names.name(key.position)),
                                                     std::forward_as_tuple());
        const std::size_t count = module.declarations[key.position].size();
        for (std::size_t i = key.firstVariant; i < key.firstVariant + count; ++i) {
            const auto& [name, number] = module.sortedVariants[i];
            entry->second.emplace_hint(entry->second.end(), name, number);
        }
        // Map nodes keep their address when the table is moved to a file.
        module.variants[key.position] = &entry->second;
    }
}

// The first rewrite error of a statement, and where that statement stands.
struct Failure {
    std::size_t source = 0;
    std::size_t statement = 0;
    std::string text;
};

}  // namespace

struct EnumRewrite::State {
    std::vector<Source>& sources;
    std::map<std::string, ModuleEnums, std::less<>> modules;
    std::vector<ModuleEnums*> moduleOf;  // by source
    std::vector<Text> numbers;           // the literal texts "0", "1", ... shared by all rewrites
    std::string collectionError;         // empty when the enums were gathered without one
    std::optional<Failure> first;        // the rewrite error the sources in order reach first
    // The statement being rewritten.
    std::size_t source = 0;
    std::size_t statement = 0;
    const ModuleEnums* module = nullptr;

    explicit State(std::vector<Source>& all) : sources(all) {}
};

EnumRewrite::EnumRewrite(std::vector<Source>& sources) : state_(std::make_unique<State>(sources)) {
    State& state = *state_;
    try {
        for (const Source& source : sources) {
            auto module = state.modules.find(source.Module);
            if (module == state.modules.end()) module = state.modules.emplace(source.Module, ModuleEnums{}).first;
            collect(source, module->second);
            ++module->second.sourcesLeft;
            state.moduleOf.push_back(&module->second);
        }
    } catch (const support::Error& e) {
        state.collectionError = e.what();
        return;
    }
    std::size_t mostVariants = 0;
    for (auto& [name, module] : state.modules) {
        buildTable(module);
        for (const std::span<const Node> variants : module.declarations) {
            mostVariants = std::max(mostVariants, variants.size());
        }
    }
    state.numbers.reserve(mostVariants);
    for (std::size_t number = 0; number < mostVariants; ++number) state.numbers.emplace_back(std::to_string(number));
}

EnumRewrite::~EnumRewrite() = default;

bool EnumRewrite::begin(std::size_t source, std::size_t statement) {
    State& state = *state_;
    active_ = false;
    if (!state.collectionError.empty() || state.moduleOf[source]->declarations.empty()) return false;
    // Only the error of the earliest statement is reported: later ones need no work.
    if (state.first && std::pair(state.first->source, state.first->statement) < std::pair(source, statement)) {
        return false;
    }
    state.source = source;
    state.statement = statement;
    state.module = state.moduleOf[source];
    active_ = true;
    return true;
}

namespace {

std::uint32_t enumPosition(const ModuleEnums& module, std::string_view name) {
    if (name.empty() || !module.shapes[shapeOf(name)]) return NameIndex::kNone;
    return module.names.find(name);
}

std::uint32_t enumNamed(const ModuleEnums& module, const Node& node) {
    return node.Kind == NodeKind::Name ? enumPosition(module, node.Value) : NameIndex::kNone;
}

int variantNumber(const ModuleEnums& module, std::uint32_t position, std::string_view name) {
    const std::span<const Node> variants = module.declarations[position];
    if (variants.size() <= kLinearVariants) {
        for (std::size_t i = 0; i < variants.size(); ++i) {
            if (variants[i].Value == name) return static_cast<int>(i);
        }
        return -1;
    }
    const auto& table = *module.variants[position];
    const auto variant = table.find(std::string(name));
    return variant == table.end() ? -1 : variant->second;
}

}  // namespace

EnumRewrite::Step EnumRewrite::fail(const Node& node, std::string_view message) {
    State& state = *state_;
    state.first = Failure{state.source, state.statement, enumError(state.sources[state.source], node, message)};
    active_ = false;
    return Step::Skip;
}

EnumRewrite::Step EnumRewrite::at(const Node& node, bool topLevel) {
    const ModuleEnums& module = *state_->module;
    switch (node.Kind) {
        case NodeKind::Enum:
            return topLevel ? Step::Skip : fail(node, "enum deve estar no nível do módulo");
        case NodeKind::Call:
            if (enumNamed(module, node.Children.front()) != NameIndex::kNone) {
                return fail(node, "use Enum.Variante, não conversão direta");
            }
            return Step::Descend;
        case NodeKind::Member:
            if (node.Children.size() == 1 && enumNamed(module, node.Children.front()) != NameIndex::kNone) {
                return Step::Rewrite;
            }
            return Step::Descend;
        default:
            if (declaresName(node.Kind)) {
                std::string_view name = node.Value;
                if (name.starts_with("pub ")) name.remove_prefix(4);
                if (enumPosition(module, name) != NameIndex::kNone) return fail(node, "nome de enum não pode ser sombreado");
            }
            return Step::Descend;
    }
}

// Enum.Variant becomes enumvalue(Enum) with the variant's number as a literal.
void EnumRewrite::rewrite(Node& member) {
    const State& state = *state_;
    const std::uint32_t position = enumNamed(*state.module, member.Children.front());
    const int number = variantNumber(*state.module, position, member.Value);
    if (number < 0) {
        fail(member, "variante inexistente");
        return;
    }
    member.Kind = NodeKind::EnumValue;
    member.Value = member.Children.front().Value;
    member.Children.clear();
    member.Children.emplace_back(NodeKind::Literal, state.numbers[static_cast<std::size_t>(number)], member.Line);
}

void EnumRewrite::walk(Node& node, bool topLevel) {
    const Step step = concerns(node.Kind) ? at(node, topLevel) : Step::Descend;
    if (step == Step::Rewrite) rewrite(node);
    if (step != Step::Descend) return;
    // The walk waits on memory: each child array is found only through its parent.
    // Asking for the grandchildren's arrays before descending overlaps those loads.
    for (const Node& child : node.Children) __builtin_prefetch(child.Children.begin());
    for (Node& child : node.Children) {
        if (!active_) return;
        walk(child, false);
    }
}

void EnumRewrite::walk(std::size_t source, std::size_t statement) {
    if (begin(source, statement)) walk(state_->sources[source].Tree.Children[statement], true);
}

void EnumRewrite::finish() {
    State& state = *state_;
    if (!state.collectionError.empty()) throw support::Error(state.collectionError);
    if (state.first) throw support::Error(state.first->text);
    for (std::size_t s = 0; s < state.sources.size(); ++s) {
        ModuleEnums& module = *state.moduleOf[s];
        state.sources[s].Enums = --module.sourcesLeft == 0 ? std::move(module.table) : module.table;
    }
}

void prepareEnums(std::vector<Source>& sources) {
    EnumRewrite enums(sources);
    for (std::size_t s = 0; s < sources.size(); ++s) {
        for (std::size_t i = 0; i < sources[s].Tree.Children.size(); ++i) enums.walk(s, i);
    }
    enums.finish();
}

}  // namespace compiler
