// Placeholders for the generic and enum passes: until they are written, programs
// pass through them unchanged, but they are already called at their final place.
#include "check/passes.h"

namespace compiler {

void specializeGenerics(std::vector<Source>&) {}
void prepareEnums(std::vector<Source>&) {}

}  // namespace compiler
