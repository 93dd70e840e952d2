/*
 * Records each file's prior content just before it changes, then writes them back newest first. A
 * file remembered twice therefore ends at its earliest recorded state.
 */
#include "setup/file_restore.h"

#include "setup/host.h"
#include "support/error.h"

namespace setup {

void FileRestore::remember(const std::string& path, bool executable) {
    saved_.push_back({path, host::readIfPresent(path), executable});
}

void FileRestore::restore() noexcept {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        try {
            if (it->content) {
                host::atomicWrite(it->path, *it->content, it->executable);
            } else {
                host::removeIfPresent(it->path);
            }
        } catch (const std::exception&) {
            // Keep restoring the others.
        }
    }
    // Clearing makes a second restore do nothing.
    saved_.clear();
}

}  // namespace setup
