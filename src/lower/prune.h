// Removal of unreachable blocks from a lowered function.
#pragma once

#include "flow/module.h"

namespace lower {

// Drops the blocks that cannot be reached from block 0 and renumbers the others in
// their order, targets included. Block IDs must equal their indices on entry.
void pruneCFG(flow::Function& function);

}  // namespace lower
