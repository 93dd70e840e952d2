// The types the type pass gives to expressions: the Go types that the translation
// produces for each Velora construct, named the way a Velora programmer writes them.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace compiler {
struct Node;
}

namespace compiler::types {

enum class Kind : std::uint8_t {
    Unknown,  // not known to the pass: accepted everywhere, so that nothing is reported twice
    Void,     // the "value" of a call of a function without result
    Int, Int64, Float, Bool, String, Byte, Rune, Any,
    // Go's untyped constants: a literal keeps its kind until a context fixes its type.
    UntypedInt, UntypedFloat, UntypedBool, UntypedString,
    List, Array, Map,
    Record,   // struct or class of a module (also the generated Option/Result records)
    Enum,     // a module's enum: a named int type
    Std,      // a struct of a standard package (http.Request, json.Result, ...)
    Pointer,  // *T: self in methods, http.ServerHandle, postgres.Connection
    Func,
    // Names that are not values: using them as one is a mistake of its own.
    TypeName, Package, Builtin,
};

struct Type {
    Kind kind = Kind::Unknown;
    const Type* elem = nullptr;  // List, Array, Map (value), Pointer (target)
    const Type* key = nullptr;   // Map
    std::int64_t size = 0;       // Array
    std::string module;          // Record, Enum: module key; Std: package name
    std::string name;            // Record, Enum, Std, TypeName, Package, Builtin: the declared name
    const Node* decl = nullptr;  // Record: its struct/class node
    std::size_t declSource = 0;  // Record: the index of the source that declares it
    std::vector<const Type*> params;  // Func
    const Type* result = nullptr;     // Func: nullptr when it returns nothing
    bool variadic = false;            // Func: the last parameter is ...T (its elem type in params)
};

// Owns every type. Equal structure gives the same pointer, so identity is ==, except
// for function types, which are made afresh for each signature: compare with
// identical().
class TypeTable {
public:
    TypeTable();
    const Type* unknown() const { return unknown_; }
    const Type* voidType() const { return void_; }
    const Type* basic(Kind kind) {
        const Type* known = basic_[static_cast<std::size_t>(kind)];
        return known != nullptr ? known : makeBasic(kind);
    }
    const Type* list(const Type* elem);
    const Type* array(std::int64_t size, const Type* elem);
    const Type* map(const Type* key, const Type* value);
    const Type* pointer(const Type* target);
    // A record or an enum is its own type: each call makes a new one, for the one
    // declaration that asks.
    const Type* record(const std::string& module, const std::string& name, const Node* decl, std::size_t source);
    const Type* enumType(const std::string& module, const std::string& name);
    const Type* std(const std::string& package, const std::string& name);
    const Type* func(const std::vector<const Type*>& params, const Type* result, bool variadic);
    const Type* named(Kind kind, const std::string& name);  // TypeName, Package, Builtin: a new one each time

private:
    struct PairHash {
        std::size_t operator()(const std::pair<const Type*, const Type*>& p) const noexcept {
            return std::hash<const void*>{}(p.first) * 31 + std::hash<const void*>{}(p.second);
        }
    };
    const Type* intern(const std::string& key, Type type);
    const Type* make(Type type);
    const Type* makeBasic(Kind kind);
    std::unordered_map<std::string, std::unique_ptr<Type>> types_;
    // The types every expression asks for, found without building a key.
    std::deque<Type> made_;
    std::array<const Type*, 32> basic_{};
    std::unordered_map<const Type*, const Type*> lists_;
    std::unordered_map<const Type*, const Type*> pointers_;
    std::unordered_map<std::pair<const Type*, const Type*>, const Type*, PairHash> maps_;
    const Type* unknown_;
    const Type* void_;
};

// How a message names the type: int, float, []string, map[string]any, Point,
// Option[int], http.Request, fn(int) -> string. `module` is the module the message is
// about, whose records and enums need no qualification.
std::string display(const Type* type, std::string_view module);

// "__vr_Option_int" -> "Option[int]", "__vr_generic_maior_int" -> "maior[int]"; other
// names unchanged.
std::string displayName(std::string_view name);

// The type an untyped constant takes where no other type is asked for.
const Type* defaultType(TypeTable& table, const Type* type);

// Classes of types, typed or untyped.
inline bool isStringType(const Type* t);

inline bool isUntyped(const Type* t) {
    return t->kind == Kind::UntypedInt || t->kind == Kind::UntypedFloat || t->kind == Kind::UntypedBool ||
           t->kind == Kind::UntypedString;
}

inline bool isInteger(const Type* t) {
    switch (t->kind) {
        case Kind::Int: case Kind::Int64: case Kind::Byte: case Kind::Rune: case Kind::Enum: case Kind::UntypedInt:
            return true;
        default: return false;
    }
}

inline bool isNumeric(const Type* t) {
    return isInteger(t) || t->kind == Kind::Float || t->kind == Kind::UntypedFloat;
}

inline bool isOrdered(const Type* t) { return isNumeric(t) || isStringType(t); }

inline bool isBoolean(const Type* t) { return t->kind == Kind::Bool || t->kind == Kind::UntypedBool; }

inline bool isStringType(const Type* t) { return t->kind == Kind::String || t->kind == Kind::UntypedString; }

inline bool isComparable(const Type* t) {
    switch (t->kind) {
        case Kind::List: case Kind::Map: case Kind::Func: return false;
        case Kind::Array: return isComparable(t->elem);
        default: return true;  // records are checked field by field by the caller when it matters
    }
}

inline bool identical(const Type* a, const Type* b) {
    if (a == b) return true;
    if (a->kind != Kind::Func || b->kind != Kind::Func || a->variadic != b->variadic ||
        a->params.size() != b->params.size() || (a->result == nullptr) != (b->result == nullptr)) {
        return false;
    }
    if (a->result != nullptr && !identical(a->result, b->result)) return false;
    for (std::size_t i = 0; i < a->params.size(); ++i) {
        if (!identical(a->params[i], b->params[i])) return false;
    }
    return true;
}

inline bool isValue(const Type* t) {
    return t->kind != Kind::Void && t->kind != Kind::TypeName && t->kind != Kind::Package &&
           t->kind != Kind::Builtin;
}

}  // namespace compiler::types
