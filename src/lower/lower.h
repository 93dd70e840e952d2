// Lowering of a project to the flow module (the experimental "IR2" path): the entry
// file and the modules it imports become one flow::Module, already verified.
#pragma once

#include <string>
#include <utility>

#include "flow/module.h"

namespace lower {

// The flow module of the project at `root` (its main.vel and the modules it imports),
// and an error: empty on success, else the first failure, in the form
// "<path>:<line>: E003 IR2: <message>" or a line-less library message.
std::pair<flow::Module, std::string> LowerCFG(const std::string& root);

}  // namespace lower
