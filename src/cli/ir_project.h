// A project through the flow module ("IR2"): its lowering, optimisation and the Go
// module made from it, each failure thrown as support::Error with the text unchanged.
#pragma once

#include <string>

#include "flow/module.h"

namespace cli {

// The flow module of the project at `root`, whose build target is `projectTarget`;
// only basic projects have one.
flow::Module lowerBasicProject(const std::string& root, const std::string& projectTarget);

// The optimised copy of `module`.
flow::Module optimizeFlow(const flow::Module& module);

// Writes the Go module of the project's flow module (optimised first when `optimize`
// is set) into `dir`: main.go and a go.mod naming the module velapp.
void writeFlowGoModule(const std::string& root, const std::string& dir, bool optimize);

}  // namespace cli
