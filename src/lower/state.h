// The state of lowering one function body to the flow module, shared by the driver,
// the statement, expression and call lowering. Failures are thrown as support::Error
// carrying the final message and end the whole lowering.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "flow/module.h"
#include "syntax/node.h"
#include "syntax/source.h"

namespace lower {

using compiler::Node;
using compiler::NodeKind;
using compiler::Source;

// A named variable, or the value of a lowered expression (never constant then).
struct binding {
    std::int64_t id = 0;  // slot number; 0 for a call that yields nothing
    flow::Type t;
    bool constant = false;
};

struct signature {
    std::string name;
    std::vector<flow::Type> params;  // a method's receiver type first
    flow::Type ret = "void";
    bool isPublic = false;
};

struct loopTarget {
    std::int64_t continueTo = 0;
    std::int64_t breakTo = 0;
};

// Tables filled from every file before any body is lowered, read-only afterwards.
struct sharedTables {
    std::map<std::string, flow::Record> records;      // record type -> record
    std::map<std::string, const Node*> consts;        // module + "." + name -> its literal
    std::map<std::string, signature> signatures;      // function key -> signature
};

// Throws "<path>:<line>: E003 IR2: <message>".
[[noreturn]] void failAt(const Source& src, const Node& node, std::string_view message);
// Child `i` of `node`; a missing one is reported as a malformed tree, never read.
const Node& childOf(const Source& src, const Node& node, std::size_t i);

// A terminator carrying `line`.
flow::Term termOf(std::string op, std::vector<std::int64_t> args, std::vector<std::int64_t> targets, int line);
// An instruction carrying `line`.
flow::Instr instrOf(std::string op, std::int64_t dest, std::vector<std::int64_t> args, std::string text, int line);

// Flow notation of a type node, or "" when it has none here.
flow::Type cfgType(const Node& node);
// cfgType, plus the enums and records of the module of `src`.
flow::Type typeIn(const Source& src, const std::map<std::string, flow::Record>& records, const Node& node);

class cfgLower {
public:
    cfgLower(const Source& source, const sharedTables& tables, std::map<std::string, std::string> importAliases);

    const Source& src;
    flow::Function function;
    std::int64_t current = -1;
    std::vector<std::map<std::string, binding, std::less<>>> scopes;
    const std::map<std::string, signature>& signatures;
    std::map<std::string, std::string> aliases;
    std::vector<loopTarget> loops;
    const std::map<std::string, flow::Record>& records;
    const std::map<std::string, const Node*>& consts;

    // Helpers (state.cpp).
    std::int64_t newBlock();
    std::int64_t newTemp(const flow::Type& t);
    std::int64_t newSlot(const flow::Type& t, std::string_view name);
    void emit(flow::Instr instr);
    void terminate(flow::Term term);
    void declare(const Node& node, std::int64_t id, const flow::Type& t, bool constant);
    const binding* lookup(std::string_view name) const;
    flow::Type typ(const Node& node) const;
    [[noreturn]] void fail(const Node& node, std::string_view message) const { failAt(src, node, message); }
    const Node& child(const Node& node, std::size_t i) const { return childOf(src, node, i); }
    // Emits `op` into a new temporary of type `t` and returns its binding.
    binding emitInto(const Node& at, const std::string& op, const flow::Type& t, std::vector<std::int64_t> args,
                     std::string text = {});

    // Statements (statements.cpp, assignments.cpp, loops.cpp).
    void stmt(const Node& node);

    // Expressions (expressions.cpp, operators.cpp, collections.cpp, interpolation.cpp).
    binding expr(const Node& node);
    binding binary(const Node& node, const binding& left, std::string_view op, const binding& right);

    // Calls (calls.cpp).
    binding call(const Node& node, bool statement);

private:
    void assign(const Node& node);
    void assignElement(const Node& node, const Node& target, const binding& variable);
    void letOrConst(const Node& node);
    void ifStatement(const Node& node);
    void whileLoop(const Node& node);
    void forLoop(const Node& node);
    binding literal(const Node& node);
    binding logical(const Node& node);
    binding listLiteral(const Node& node);
    binding mapLiteral(const Node& node);
    binding interpolation(const Node& node);
    binding callOf(const Node& node, const std::string& key, const binding* receiver, bool crossModule,
                   bool statement);
};

}  // namespace lower
