// The tables the generic pass builds while it specialises a program, and the small
// helpers its stages share. Every table is keyed by module and name, which keeps
// generics local to their module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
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
    std::string param;
    std::string constraint;
};

// A declaration's module and name. Both are views: of the source's module key, and of
// the tree's texts (or, for a lookup only, of any string), which outlive the pass.
struct QualifiedName {
    std::string_view module;
    std::string_view name;
    bool operator==(const QualifiedName&) const = default;
};

// Names are short: an inline FNV-1a hash costs less than the library's.
struct QualifiedNameHash {
    static std::size_t of(std::string_view text) noexcept {
        std::uint64_t h = 14695981039346656037ull;
        for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }
    std::size_t operator()(std::string_view text) const noexcept { return of(text); }
    std::size_t operator()(const QualifiedName& key) const noexcept { return of(key.name) * 31 + of(key.module); }
};

template <typename Value>
using QualifiedMap = std::unordered_map<QualifiedName, Value, QualifiedNameHash>;

// Lookups only, never walked in order: hash tables keep big modules fast.
struct Tables {
    QualifiedMap<std::vector<RequiredMethod>> interfaces;
    // Record -> its methods as name + "(" + signature key, enough for the
    // implementation test; copies, because the trees grow while the pass runs.
    QualifiedMap<std::unordered_set<std::string>> records;
    // Ordinary top-level declarations and interfaces.
    std::unordered_set<QualifiedName, QualifiedNameHash> symbols;
    QualifiedMap<Definition> definitions;
    // The names of all generic functions without their module, so that most calls
    // are told apart from generic ones with one probe.
    std::unordered_set<std::string_view, QualifiedNameHash> genericNames;
    // Generated declaration -> what it was made from ("fn max int", "Option int"), so a
    // name that two different instantiations spell the same way is caught.
    std::unordered_map<std::string, std::string> instantiated;
};

std::string qualified(std::string_view module, std::string_view name);

// A statement's declared name: its Value without a leading "pub ".
std::string_view declaredName(const Node& statement);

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
