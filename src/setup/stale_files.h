// Files that an earlier run of the setup program left behind when it was ended between
// two steps of a replacing write.
#pragma once

#include <string>

namespace setup {

// Removes the temporary files of atomicWrite ("velora-install-*.tmp") from <dir> and
// <dir>/bin, logging each one. Where the system offers unnamed files they exist only
// for the moment between naming a complete file and renaming it; elsewhere for the
// whole write. Best effort: a folder or file that cannot be removed stays.
void removeStaleTemporaries(const std::string& dir);

}  // namespace setup
