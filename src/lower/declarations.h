// The passes over the top-level declarations of every file that come before any
// function body is lowered: module symbols, enums, records, global consts, the list
// of functions to lower and their signatures.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "lower/state.h"
#include "support/name_set.h"

namespace lower {

// One function body to lower.
struct job {
    const Source* s = nullptr;
    const Node* n = nullptr;  // the "fn" or "method" node
    std::string key;          // its name in the flow module
    std::string receiver;     // the record type of a method's class, else empty
};

// Checks the top-level names of each module and fills the enums and records of
// `module` and the records and consts of `tables`. `symbols` receives the top-level
// names of each module.
void declareTopLevel(const std::vector<Source>& sources, flow::Module& module, sharedTables& tables,
                     std::map<std::string, support::NameSet>& symbols);

// The functions and methods of every file, in the order they are emitted.
std::vector<job> collectJobs(const std::vector<Source>& sources);

// The signature of every job, under its key.
void collectSignatures(const std::vector<job>& jobs, sharedTables& tables);

// The lowered body of one job, unreachable blocks removed.
flow::Function lowerBody(const job& work, const sharedTables& tables);

}  // namespace lower
