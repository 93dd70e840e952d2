// The program entry of VeloraSetup: options, dialogs, the wait for the caller, one action.
#pragma once

#include <string>
#include <vector>

namespace setup {

// Runs the setup program for `args` (without the program name) and returns its exit
// status: 0 after success or a cancelled dialog, 1 after a failure, 2 after a mistake
// in the options. `program` names it in the usage text.
int runSetup(const std::string& program, const std::vector<std::string>& args);

}  // namespace setup
