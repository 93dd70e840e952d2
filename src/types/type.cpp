/*
 * Builds, caches and prints the types the type pass gives to expressions. TypeTable owns every
 * type: keyed ones sit in a string-keyed map of unique_ptrs, the rest in a deque whose elements
 * never move, so every handed-out pointer stays valid while the table lives. Lists, pointers and
 * maps are cached by their component pointers, so they are shared only when their components are.
 * display and displayName turn types and generated names back into source spelling for messages,
 * and defaultType gives untyped constants their fallback type.
 */
#include "types/type.h"

#include "syntax/node.h"

namespace compiler::types {
namespace {

// The address as a decimal string, so a key can name a component type by identity.
std::string pointerKey(const void* p) { return std::to_string(reinterpret_cast<std::uintptr_t>(p)); }

// Untyped kinds share the spelling of their typed kinds, and any kind with no spelling of its own
// shows as "?".
std::string_view basicName(Kind kind) {
    switch (kind) {
        case Kind::Int: case Kind::UntypedInt: return "int";
        case Kind::Int64: return "int64";
        case Kind::Float: case Kind::UntypedFloat: return "float";
        case Kind::Bool: case Kind::UntypedBool: return "bool";
        case Kind::String: case Kind::UntypedString: return "string";
        case Kind::Byte: return "byte";
        case Kind::Rune: return "rune";
        case Kind::Any: return "any";
        case Kind::Void: return "nenhum valor";
        default: return "?";
    }
}

}  // namespace

// basic_ starts empty; makeBasic later points its Unknown and Void slots at these two types.
TypeTable::TypeTable() {
    unknown_ = intern("?", Type{});
    Type v;
    v.kind = Kind::Void;
    void_ = intern("void", v);
}

// If the key is already present, the given type is dropped and the stored one is returned, so the
// first type registered under a key wins.
const Type* TypeTable::intern(const std::string& key, Type type) {
    auto [it, fresh] = types_.try_emplace(key);
    if (fresh) it->second = std::make_unique<Type>(std::move(type));
    return it->second.get();
}

// push_back on a deque keeps references to earlier elements valid, so the returned addresses never
// change.
const Type* TypeTable::make(Type type) {
    made_.push_back(std::move(type));
    return &made_.back();
}

const Type* TypeTable::makeBasic(Kind kind) {
    const Type*& slot = basic_[static_cast<std::size_t>(kind)];
    Type t;
    t.kind = kind;
    // Unknown and Void reuse the constructor's types, so there is one of each.
    slot = kind == Kind::Unknown ? unknown_ : kind == Kind::Void ? void_ : make(t);
    return slot;
}

const Type* TypeTable::list(const Type* elem) {
    // operator[] inserts a null slot on the first request, which marks the type as not yet built.
    const Type*& slot = lists_[elem];
    if (slot == nullptr) {
        Type t;
        t.kind = Kind::List;
        t.elem = elem;
        slot = make(t);
    }
    return slot;
}

const Type* TypeTable::array(std::int64_t size, const Type* elem) {
    Type t;
    t.kind = Kind::Array;
    t.elem = elem;
    t.size = size;
    // Identity is size plus element address: size 3 with an element at address 4096 gives the key
    // "a3:4096".
    return intern("a" + std::to_string(size) + ":" + pointerKey(elem), t);
}

const Type* TypeTable::map(const Type* key, const Type* value) {
    const Type*& slot = maps_[{key, value}];
    if (slot == nullptr) {
        Type t;
        t.kind = Kind::Map;
        t.key = key;
        t.elem = value;
        slot = make(t);
    }
    return slot;
}

const Type* TypeTable::pointer(const Type* target) {
    const Type*& slot = pointers_[target];
    if (slot == nullptr) {
        Type t;
        t.kind = Kind::Pointer;
        t.elem = target;
        slot = make(t);
    }
    return slot;
}

const Type* TypeTable::record(const std::string& module, const std::string& name, const Node* decl,
                              std::size_t source) {
    Type t;
    t.kind = Kind::Record;
    t.module = module;
    t.name = name;
    t.decl = decl;
    t.declSource = source;
    return make(std::move(t));
}

const Type* TypeTable::enumType(const std::string& module, const std::string& name) {
    Type t;
    t.kind = Kind::Enum;
    t.module = module;
    t.name = name;
    return make(std::move(t));
}

const Type* TypeTable::std(const std::string& package, const std::string& name) {
    Type t;
    t.kind = Kind::Std;
    t.module = package;
    t.name = name;
    // The newline keeps package and name apart in the key: "http" and "Request" give
    // "shttp\nRequest".
    return intern("s" + package + "\n" + name, t);
}

const Type* TypeTable::func(const std::vector<const Type*>& params, const Type* result, bool variadic) {
    Type t;
    t.kind = Kind::Func;
    t.params = params;
    t.result = result;
    t.variadic = variadic;
    return make(std::move(t));
}

const Type* TypeTable::named(Kind kind, const std::string& name) {
    Type t;
    t.kind = kind;
    t.name = name;
    return make(std::move(t));
}

std::string displayName(std::string_view name) {
    for (std::string_view prefix : {"__vr_Option_", "__vr_Result_"}) {
        if (name.starts_with(prefix)) {
            // Both prefixes are "__vr_" plus a six-letter word, so substr(5, 6) takes "Option" or
            // "Result": "__vr_Result_int" gives "Result[int]".
            return std::string(name.substr(5, 6)) + "[" + std::string(name.substr(prefix.size())) + "]";
        }
    }
    if (name.starts_with("__vr_generic_")) {
        std::string_view rest = name.substr(13);
        // The last underscore splits the name from the argument, so "__vr_generic_par_ok_int"
        // gives "par_ok[int]". With no underscore, or only a leading one, the name is returned as
        // written.
        const std::size_t cut = rest.rfind('_');
        if (cut != std::string_view::npos && cut > 0) {
            return std::string(rest.substr(0, cut)) + "[" + std::string(rest.substr(cut + 1)) + "]";
        }
    }
    return std::string(name);
}

std::string display(const Type* type, std::string_view module) {
    if (type == nullptr) return "?";
    switch (type->kind) {
        case Kind::List: return "[]" + display(type->elem, module);
        case Kind::Array: return "[" + std::to_string(type->size) + "]" + display(type->elem, module);
        case Kind::Map: return "map[" + display(type->key, module) + "]" + display(type->elem, module);
        // A pointer prints as its target, with no star.
        case Kind::Pointer: return display(type->elem, module);
        case Kind::Record:
        case Kind::Enum: {
            std::string shown = displayName(type->name);
            if (type->module == module) return shown;
            const std::size_t slash = type->module.rfind('/');
            // Other modules are shown by their last path segment: a Point from module "app/geo"
            // prints as "geo.Point".
            return type->module.substr(slash == std::string::npos ? 0 : slash + 1) + "." + shown;
        }
        case Kind::Std: return type->module + "." + type->name;
        case Kind::Func: {
            std::string text = "fn(";
            for (std::size_t i = 0; i < type->params.size(); ++i) {
                if (i > 0) text += ", ";
                // Only the last parameter of a variadic function gets the "..." prefix.
                if (type->variadic && i + 1 == type->params.size()) text += "...";
                text += display(type->params[i], module);
            }
            text += ")";
            if (type->result != nullptr) text += " -> " + display(type->result, module);
            return text;
        }
        case Kind::TypeName: case Kind::Package: case Kind::Builtin: return displayName(type->name);
        default: return std::string(basicName(type->kind));
    }
}

const Type* defaultType(TypeTable& table, const Type* t) {
    // t must not be null.
    switch (t->kind) {
        case Kind::UntypedInt: return table.basic(Kind::Int);
        case Kind::UntypedFloat: return table.basic(Kind::Float);
        case Kind::UntypedBool: return table.basic(Kind::Bool);
        case Kind::UntypedString: return table.basic(Kind::String);
        default: return t;
    }
}

}  // namespace compiler::types
