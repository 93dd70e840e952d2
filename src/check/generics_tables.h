// The tables the generic pass builds while it specialises a program, and the small
// helpers its stages share. Every table is keyed by module and name, which keeps
// generics local to their module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/node.h"
#include "syntax/source.h"

namespace compiler {
class EnumRewrite;
}

namespace compiler::generics {

// One method an interface requires: its name and signature key.
struct RequiredMethod {
    std::string name;
    std::string signature;
};

// A generic function taken out of its tree: the declaring source, the "fn" node
// (its first child is the "generic" node), the type parameter and the constraint
// interface (empty when none).
struct Definition {
    std::size_t source = 0;
    Node node;
    std::string_view param;
    std::string_view constraint;
};

inline constexpr std::uint32_t kNone = UINT32_MAX;

// Everything the pass knows about one name of one module. The facets are indexes
// into the lists of Tables, kNone when the name has no such meaning.
struct Declaration {
    std::string_view name;  // a view of a tree text, which outlives the pass
    std::uint64_t hash = 0;
    std::uint32_t module = 0;
    bool symbol = false;  // an ordinary top-level declaration or an interface
    std::uint32_t interface = kNone;
    std::uint32_t record = kNone;
    std::uint32_t definition = kNone;
    std::uint32_t instantiation = kNone;  // a declaration this pass generated
};

// (module, name) -> Declaration. Open addressing with an inline word-at-a-time hash:
// the pass looks up every top-level statement and most calls, and node-based hash
// tables spent their time allocating and chasing pointers. Modules are numbered so
// that a key compares one integer and one name.
class Declarations {
public:
    static std::uint64_t hashName(std::string_view name) noexcept;

    void reserve(std::size_t count);
    Declaration* find(std::uint32_t module, std::string_view name, std::uint64_t hash) noexcept;
    Declaration* find(std::uint32_t module, std::string_view name) noexcept {
        return find(module, name, hashName(name));
    }
    // The entry for the key, made empty if there was none. `name` must outlive the table.
    Declaration& at(std::uint32_t module, std::string_view name, std::uint64_t hash);
    Declaration& at(std::uint32_t module, std::string_view name) { return at(module, name, hashName(name)); }
    // Asks the processor for the slot where the key's search starts, for a loop that
    // looks up many keys in a table larger than the cache.
    void prefetch(std::uint32_t module, std::string_view name) const noexcept {
        if (!slots_.empty()) __builtin_prefetch(&slots_[mixed(module, hashName(name)) & (slots_.size() - 1)]);
    }

private:
    struct Slot {
        std::uint32_t entry = kNone;
        std::uint32_t tag = 0;  // upper half of the hash: most mismatches end without reading the name
    };
    static std::uint64_t mixed(std::uint32_t module, std::uint64_t hash) noexcept {
        return hash ^ (module * 0x9E3779B97F4A7C15ull);
    }
    void grow(std::size_t slots);

    std::vector<Slot> slots_;
    std::vector<Declaration> entries_;
};

struct Tables {
    // The number of each source's module: sources of one module share it.
    std::vector<std::uint32_t> moduleOf;
    Declarations names;
    std::vector<std::vector<RequiredMethod>> interfaces;
    // Each record's methods as name + "(" + signature key, enough for the
    // implementation test; copies, because the trees change while the pass runs.
    std::vector<std::vector<std::string>> records;
    std::vector<Definition> definitions;
    // What each generated declaration was made from ("fn max int", "Option int"), so
    // a name that two different instantiations spell the same way is caught. The
    // generated name is kept as a tree text, ready for the nodes that use it.
    struct Instantiation {
        Text name;
        std::string origin;
    };
    std::vector<Instantiation> instantiations;
    // Bit n: some generic function's name has n bytes (n < 64), so most ordinary
    // calls are told apart without hashing their name.
    std::uint64_t genericLengths = 0;
};

// Numbers the modules of `sources` in tables.moduleOf.
void numberModules(const std::vector<Source>& sources, Tables& tables);

// A "fn" whose first child is a "generic" node.
bool isGenericFunction(const Node& statement);

// int, float, bool or string: the types Option/Result, constructors and type
// arguments accept.
bool isScalarTypeName(std::string_view name);

// The text used to compare types: the Value ("float64" as "float") followed by
// "[" + key + "]" for each child type.
std::string typeKey(const Node& type);

// For each "param" and "result" child: kind + ":" + type key, joined with ",".
std::string signatureKey(const Node& signatureOrMethod);

// The method entry stored for a record, compared against an interface's methods.
std::string methodEntry(std::string_view name, std::string_view signature);

// Throws "<path>:<line>: E003 generic: <message>".
[[noreturn]] void fail(const Source& source, int line, std::string_view message);

// Phases of the pass, in the order they run.
void collectInterfacesAndRecords(const std::vector<Source>& sources, Tables& tables);
void collectDeclarations(std::vector<Source>& sources, Tables& tables);
// With `enums`, the walk carries the enum rewrite as well.
void instantiateUses(std::vector<Source>& sources, Tables& tables, EnumRewrite* enums = nullptr);

}  // namespace compiler::generics
