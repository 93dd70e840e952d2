// Small helpers that build flow modules (src/flow/module.h) in tests:
//   mod({fn("main.main", 0, "void", {"int"}, {blk(0, {ins("const", 1, {}, "1")}, ret())})})
// Lists left empty stay "never made" (JSON null), as a fresh record would have them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "flow/module.h"

namespace flowtest {

template <typename T>
flow::List<T> list(std::vector<T> items) {
    return items.empty() ? flow::List<T>() : flow::List<T>(std::move(items));
}

inline flow::Instr ins(std::string op, std::int64_t dest, std::vector<std::int64_t> args = {}, std::string text = {}) {
    flow::Instr instr;
    instr.Op = std::move(op);
    instr.Dest = dest;
    instr.Args = list(std::move(args));
    instr.Text = std::move(text);
    return instr;
}

inline flow::Term term(std::string op, std::vector<std::int64_t> args = {}, std::vector<std::int64_t> targets = {}) {
    flow::Term end;
    end.Op = std::move(op);
    end.Args = list(std::move(args));
    end.Targets = list(std::move(targets));
    return end;
}
inline flow::Term ret(std::vector<std::int64_t> args = {}) { return term("ret", std::move(args)); }
inline flow::Term jump(std::int64_t target) { return term("jump", {}, {target}); }
inline flow::Term branch(std::int64_t condition, std::int64_t ifTrue, std::int64_t ifFalse) {
    return term("branch", {condition}, {ifTrue, ifFalse});
}

inline flow::Block blk(std::int64_t id, std::vector<flow::Instr> code, flow::Term end) {
    flow::Block block;
    block.ID = id;
    block.Code = list(std::move(code));
    block.End = std::move(end);
    return block;
}

// A function whose slots have the given types (unnamed).
inline flow::Function fn(std::string name, std::int64_t params, flow::Type result, std::vector<flow::Type> slotTypes,
                         std::vector<flow::Block> blocks) {
    flow::Function function;
    function.Name = std::move(name);
    function.Params = params;
    function.Return = std::move(result);
    for (flow::Type& type : slotTypes) function.Slots.push_back(flow::Slot{std::move(type), {}});
    function.Blocks = list(std::move(blocks));
    return function;
}

// "main.main" with the given slots and a single block of `code` closed by "ret".
inline flow::Function mainOf(std::vector<flow::Type> slotTypes, std::vector<flow::Instr> code) {
    std::vector<flow::Block> blocks;
    blocks.push_back(blk(0, std::move(code), ret()));
    return fn("main.main", 0, "void", std::move(slotTypes), std::move(blocks));
}

inline flow::Enum enumOf(flow::Type name, std::vector<std::string> members) {
    return flow::Enum{std::move(name), list(std::move(members))};
}

inline flow::Record recordOf(flow::Type name, std::vector<flow::Field> fields) {
    return flow::Record{std::move(name), list(std::move(fields))};
}

// A module of version 2.
inline flow::Module mod(std::vector<flow::Function> functions, std::vector<flow::Enum> enums = {},
                        std::vector<flow::Record> records = {}) {
    flow::Module module;
    module.Enums = list(std::move(enums));
    module.Records = list(std::move(records));
    module.Version = 2;
    module.Functions = list(std::move(functions));
    return module;
}

}  // namespace flowtest
