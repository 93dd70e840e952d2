// The checks every module must pass: unique function names, parameters and results
// defined once with a value type, each instruction reading only values defined before
// it and of the types its operation needs, nothing after "ret", and a "ret" in
// every function.
#include <set>
#include <unordered_map>

#include "ir/ir.h"
#include "support/quote.h"

namespace ir {
namespace {

bool isValueType(const Type& type) {
    return type == "i64" || type == "bool" || type == "string";
}

// The values of one function defined so far, by ID.
using Defined = std::unordered_map<std::int64_t, Type>;

// Whether the arguments are all defined and their types are exactly `types`.
bool argsHaveTypes(const Instruction& instruction, const Defined& defined, const std::vector<Type>& types) {
    if (instruction.Args.size() != types.size()) return false;
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (defined.at(instruction.Args[i]) != types[i]) return false;
    }
    return true;
}

bool resultHasType(const Instruction& instruction, const Type& type) {
    return instruction.Result && instruction.Result->ValueType == type;
}

// Whether the operation, its arguments (all known to be defined) and its result
// type agree with the instruction set.
bool wellTyped(const Instruction& instruction, const Defined& defined, const Type& returnType) {
    const std::string& op = instruction.Op;
    if (op == "const") {
        return instruction.Args.empty() && instruction.Result &&
               literal(instruction.Result->ValueType, instruction.Literal);
    }
    if (op == "add" || op == "sub" || op == "mul") {
        return argsHaveTypes(instruction, defined, {"i64", "i64"}) && resultHasType(instruction, "i64");
    }
    if (op == "eq") {
        return instruction.Args.size() == 2 &&
               defined.at(instruction.Args[0]) == defined.at(instruction.Args[1]) &&
               resultHasType(instruction, "bool");
    }
    if (op == "print") return !instruction.Args.empty() && !instruction.Result;
    if (op == "ret") {
        if (instruction.Result) return false;
        if (returnType == "void") return instruction.Args.empty();
        return argsHaveTypes(instruction, defined, {returnType});
    }
    return false;
}

std::string verifyFunction(const Function& function) {
    Defined defined;
    for (const Value& param : function.Params) {
        if (param.ID < 1 || defined.contains(param.ID) || !isValueType(param.ValueType)) {
            return function.Name + ": invalid parameter";
        }
        defined.emplace(param.ID, param.ValueType);
    }
    bool returned = false;
    for (const Instruction& instruction : function.Instructions) {
        bool valid = !returned;
        for (const std::int64_t id : instruction.Args) valid = valid && defined.contains(id);
        valid = valid && wellTyped(instruction, defined, function.Return);
        if (valid && instruction.Result) {
            const Value& result = *instruction.Result;
            valid = result.ID >= 1 && !defined.contains(result.ID) && isValueType(result.ValueType);
        }
        if (!valid) {
            return function.Name + ":" + std::to_string(instruction.Line) + ": invalid IR operation " +
                   instruction.Op;
        }
        if (instruction.Result) defined.emplace(instruction.Result->ID, instruction.Result->ValueType);
        returned = returned || instruction.Op == "ret";
    }
    if (!returned) return function.Name + ": missing return";
    return "";
}

}  // namespace

std::string Verify(const Module& module) {
    if (module.Version != 1) return "IR version unsupported";
    std::set<std::string, std::less<>> names;
    for (const Function& function : module.Functions) {
        const bool validReturn = isValueType(function.Return) || function.Return == "void";
        if (function.Name.empty() || !names.insert(function.Name).second || !validReturn) {
            return "invalid function " + support::quote(function.Name);
        }
        if (std::string failure = verifyFunction(function); !failure.empty()) return failure;
    }
    return "";
}

}  // namespace ir
