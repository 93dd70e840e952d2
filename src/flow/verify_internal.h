// Shared between the files of Verify (verify.cpp, verify_ops.cpp, verify_flow.cpp):
// the name maps built per call and the stages run on each function.
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "flow/flow.h"

namespace flow::verify_detail {

// The declared enums, records and functions of one module, by name. The keys view the
// names held by the module, which outlives the call.
struct Names {
    std::unordered_map<std::string_view, const Enum*> enums;
    std::unordered_map<std::string_view, const Record*> records;
    std::unordered_map<std::string_view, const Function*> functions;

    // A built-in type other than "void", or a declared record or enum.
    bool known(std::string_view type) const {
        return valid(type) || records.contains(type) || enums.contains(type);
    }
};

// For each block, the indices of the blocks whose terminators name it, once per
// occurrence.
using Predecessors = std::vector<std::vector<std::size_t>>;

// Stage A (verify_ops.cpp): block numbering, operands, operation and terminator rules,
// targets; fills `preds`. Runs on a function whose header passed the module checks.
Error checkStructure(const Names& names, const Function& function, Predecessors& preds);

// Stage B (verify_flow.cpp): every block reachable from block 0.
Error checkReachable(const Function& function);

// Stage C (verify_flow.cpp): no slot read before it is written on every path.
Error checkInitialised(const Function& function, const Predecessors& preds);

}  // namespace flow::verify_detail
