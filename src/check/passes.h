// The whole-program passes that run over every source of a program once it is read,
// in this order: generics are specialised first, then enums are numbered. Both change
// the trees in place.
#pragma once

#include <vector>

#include "syntax/source.h"

namespace compiler {

void specializeGenerics(std::vector<Source>& sources);
void prepareEnums(std::vector<Source>& sources);

}  // namespace compiler
