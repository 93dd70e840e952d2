// The temporary folders alive in this process, so that an ending that skips their
// owners' destructors (memory exhausted where no exception may pass) can still
// remove them.
#pragma once

#include <string>

namespace support {

void registerTempDir(const std::string& path);
void unregisterTempDir(const std::string& path) noexcept;

// Removes every registered folder, as far as it can; never throws.
void removeLiveTempDirs() noexcept;

}  // namespace support
