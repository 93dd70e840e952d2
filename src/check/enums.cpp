// Placeholder until enums are numbered: programs pass through unchanged.
#include "check/passes.h"

namespace compiler {

void prepareEnums(std::vector<Source>&) {}

}  // namespace compiler
