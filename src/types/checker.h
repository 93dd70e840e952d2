// The type checker's state and its walks; one object checks a whole program.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gogen/emitter.h"
#include "support/name_hash.h"
#include "support/name_set.h"
#include "syntax/node.h"
#include "syntax/source.h"
#include "types/check_types.h"
#include "types/type.h"

namespace compiler::types {

struct GoFunc;

// What an expression is: its type and what Go knows of it besides.
struct Value {
    const Type* type = nullptr;
    long double number = 0;
    bool constant : 1 = false;     // a Go constant for certain
    bool notConstant : 1 = false;  // certainly not a constant
    bool known : 1 = false;        // `number` holds the constant's value
    bool addressable : 1 = false;  // a variable, or an element or field of one
    bool mapIndex : 1 = false;     // m[k]: assignable, though not addressable
    bool call : 1 = false;         // a call Go accepts as a statement
};

// Hashing for maps looked up by string_view without building a string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept { return support::hashName(name); }
};
template <typename Value>
using NameMap = std::unordered_map<std::string, Value, NameHash, std::equal_to<>>;

// A top-level declaration of a module.
struct Declaration {
    const Node* node = nullptr;
    std::size_t source = 0;  // index of its source
};

struct ModuleIndex {
    // A top-level name of the module: a function, record, constant or enum (the first
    // of a name, as the checks before this pass allow only one).
    struct Symbol {
        NodeKind kind = NodeKind::Fn;  // Fn, Struct (records), Const or Enum
        Declaration declaration;       // none for an enum
        const Type* type = nullptr;    // a record's or an enum's own type
        mutable const Type* typeName = nullptr;   // the same named where a value should be, once asked
        mutable const Type* signature = nullptr;  // a function's, once asked
    };
    NameMap<Symbol> symbols;
    const Symbol* find(std::string_view name, NodeKind kind) const {
        const auto found = symbols.find(name);
        return found == symbols.end() || found->second.kind != kind ? nullptr : &found->second;
    }
    const EnumTable* enums = nullptr;
};

// What an import alias stands for in a file.
struct Imported {
    std::string package;  // a standard package name, or empty
    std::string module;   // a project module key, or empty
    const Type* type = nullptr;  // the alias as a name: a Package
};

class Checker {
public:
    Checker(const std::vector<Source>& sources, const ModuleExports& exports, TypeFacts* facts);
    std::vector<TypeError> run();

private:
    struct Local {
        Local() = default;
        Local(const Type* t, const Node* d, bool u) : type(t), decl(d), used(u) {}
        const Type* type = nullptr;
        const Node* decl = nullptr;  // let/const/for node; nullptr for parameters and self
        bool used = false;
        bool constant = false;
        Value value;  // for local constants
        const Node* origin = nullptr;  // the declaring node, for tools
        std::size_t originSource = 0;
    };
    // Every name in scope, innermost declaration first: one lookup finds a name at any
    // depth. A scope is the stretch of `locals_` from its start.
    struct Entry {
        std::size_t name;  // its position in Scopes::names
        Local local;
        int previous;  // the declaration it hides, or -1
    };
    // Every local name the program uses gets a number once; `innermost` gives, by that
    // number, the position in `locals` of its innermost declaration, or -1.
    struct Scopes {
        support::NameSet names;
        std::vector<int> innermost;
        std::vector<Entry> locals;
        std::vector<std::size_t> starts;
    };

    // files and declarations
    void indexProgram();
    void checkSource(std::size_t index);
    void checkFunction(const Node& fn, const Type* self);
    void checkExportedNames(const Source& source);
    void checkRecord(const Node& record);
    const Type* checkRecordLayout(const Node& record);
    bool containsRecord(const Type* holder, const Type* record, std::vector<const Type*>& seen);

    // statements (statements.cpp)
    void statement(const Node& node);
    void block(const Node& node, bool newScope);
    void let(const Node& node);
    bool literalOfType(const Node& value, const Type* declared);
    void constant(const Node& node, bool topLevel);
    void assign(const Node& node);
    void forLoop(const Node& node);
    void returnStatement(const Node& node);
    void expressionStatement(const Node& node);
    void condition(const Node& node, std::string_view what);
    static bool terminates(const Node& node);

    // expressions (expressions.cpp)
    Value expr(const Node& node);
    Value valueOf(const Node& node);  // expr, refusing what is not a value
    Value name(const Node& node, bool read);
    bool declared(std::string_view name);
    static std::string_view placeholderInToken(std::string_view token, std::string_view name, std::size_t at,
                                               bool plain, std::size_t& searchFrom);
    Value literal(const Node& node);
    Value interpolation(const Node& node);
    Value listLiteral(const Node& node);
    Value mapLiteral(const Node& node, const Type* keyType, const Type* valueType);
    Value unary(const Node& node);
    Value binary(const Node& node);
    Value binaryValues(const Node& at, std::string_view op, const Value& left, const Value& right);
    Value index(const Node& node);
    Value member(const Node& node);
    Value enumValue(const Node& node);

    // calls (calls.cpp)
    Value call(const Node& node);
    Value builtinCall(const Node& node, std::string_view builtin);
    bool isPrintCall(const Node& node);
    Value constructorCall(const Node& node, const Type* record);
    void arguments(const Node& node, std::string_view named, const Type* func, std::size_t first);
    std::string calleeName(const Node& call);
    void argumentCount(const Node& at, std::string_view callee, std::size_t expected, std::size_t got);

    // types and declarations (declarations.cpp)
    const Type* typeOf(const Node& typeNode, std::size_t source);
    void checkTypeNode(const Node& typeNode);
    const Type* signature(const Node& fn, std::size_t source);
    const Type* recordType(const ModuleIndex& module, std::string_view name);
    struct MemberInfo {
        const Type* type = nullptr;
        bool method = false;
        bool found = false;
        const Node* node = nullptr;  // the field or method node of a record
    };
    MemberInfo recordMember(const Type* record, std::string_view member);
    MemberInfo stdMember(const Type* stdType, std::string_view member);
    const Type* goType(std::string_view text, const std::string& package);
    const Type* stdFunction(const GoFunc& fn, const std::string& package);
    Value constantValue(const std::string& module, const Declaration& declaration);
    bool recordComparable(const Type* record);
    const std::string& memberGoName(std::string_view member);

    // assignability (assignability.cpp)
    bool assignable(const Value& value, const Type* target) const;
    bool representable(const Value& value, const Type* target) const;
    static bool inRange(long double value, const Type* target);
    void requireAssignable(const Node& at, const Value& value, const Type* target, std::string_view context);

    // reporting
    void fail(const Node& at, std::string message);
    void note(const Node& use, std::string_view name, SymbolKind kind, const Node* declaration,
              std::size_t declarationSource);
    void noteExpression(const Node& node, const Type* type);
    std::string show(const Type* type) const { return display(type, module_); }
    int columnOf(const Node& node) const;
    int columnOfPublicName(const Node& fn) const;
    Local* lookup(std::string_view name);
    void declare(std::string_view name, Local local, const Node& at);
    void openScope() { scopes_.starts.push_back(scopes_.locals.size()); }
    void closeScope();

    const std::vector<Source>& sources_;
    const ModuleExports& exports_;
    TypeTable table_;
    std::map<std::string, ModuleIndex> modules_;
    std::vector<const ModuleIndex*> sourceModules_;  // by source index
    const Type* builtins_[4] = {};                   // print, len, assert, parallel as names
    const Type* assertType_ = nullptr;
    const Type* parallelType_ = nullptr;
    NameMap<bool> members_;  // every field and method name of every record
    std::unordered_map<const Node*, const Type*> signatures_;
    NameMap<std::string> goNames_;  // member name -> the name the translation writes
    std::unordered_map<const Type*, NameMap<MemberInfo>> recordMembers_;
    std::map<std::pair<std::string, std::string>, Value> constantCache_;
    std::vector<std::pair<std::string, std::string>> constantsInProgress_;
    std::vector<TypeError> errors_;
    TypeFacts* facts_ = nullptr;
    const Node* placeholderOf_ = nullptr;  // the interpolation whose placeholder is looked up
    GoText goForm_;    // an interpolated string as Go writes it
    GoText unquoted_;  // and its text

    // the file at hand
    std::size_t source_ = 0;
    std::string module_;
    const ModuleIndex* index_ = nullptr;
    NameMap<Imported> imports_;
    bool script_ = false;
    Scopes scopes_;
    const Type* result_ = nullptr;  // of the function at hand
    bool inFunction_ = false;
};

}  // namespace compiler::types
