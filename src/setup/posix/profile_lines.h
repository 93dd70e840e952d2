// The line that puts an installation's bin folder on the PATH of login and interactive
// shells (~/.profile, ~/.bashrc): export PATH="<dir>/bin:$PATH"  # Velora
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "setup/path_removal.h"

namespace setup::posix {

// The marked line for `binDir`; ", $, ` and \ in the folder are escaped for the shell.
std::string pathLine(const std::string& binDir);

// `profile` without every line that ends in "  # Velora" and names a folder of
// `removalSet` (by the PATH removal rule), with `added` appended as its last line
// unless it is empty.
std::string rewriteProfile(const std::string& profile, const std::vector<std::string>& removalSet,
                           const std::string& added, const VariableLookup& lookup);

}  // namespace setup::posix
