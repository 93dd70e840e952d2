// Placeholder until generic functions, interfaces and Option/Result are specialised:
// programs pass through unchanged.
#include "check/passes.h"

namespace compiler {

void specializeGenerics(std::vector<Source>&) {}

}  // namespace compiler
