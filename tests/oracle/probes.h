// Declarations that each probe one rule of Go (see probe_declarations.cpp).
#pragma once

#include <string>
#include <vector>

namespace oracle {

const std::vector<std::string>& probeDeclarations();

}  // namespace oracle
