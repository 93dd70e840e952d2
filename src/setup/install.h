// The install action: the carried program becomes <dir>/bin/velora.
#pragma once

#include <string>

namespace setup {

// Installs into `dir` (absolute). A failure after the first file changed puts every
// changed file back before it is thrown.
void install(const std::string& dir);

}  // namespace setup
