/*
 * Clears leftover atomic-write temporaries from the install folder and its bin folder. removeIn
 * lists a folder and keeps only regular files whose names start with kTemporaryPrefix and end with
 * kTemporarySuffix. It removes each one through host::removeIfPresent and logs either the removal
 * or the error, so one failure does not stop the rest.
 */
#include "setup/stale_files.h"

#include "setup/host.h"
#include "setup/install_log.h"
#include "setup/layout.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"

namespace setup {
namespace {

bool isTemporaryName(const std::string& name) {
    // The name must be longer than the prefix and suffix combined, so a name that is only the two
    // joined, with nothing between, is left alone.
    return name.size() > std::string_view(kTemporaryPrefix).size() + std::string_view(kTemporarySuffix).size() &&
           support::hasPrefix(name, kTemporaryPrefix) && support::hasSuffix(name, kTemporarySuffix);
}

void removeIn(const std::string& folder) {
    std::vector<support::DirEntry> entries;
    try {
        entries = support::listDir(folder);
    } catch (const support::Error&) {
        return;  // no folder yet, or not readable: nothing of ours to find there
    }
    for (const support::DirEntry& entry : entries) {
        // Folders and other kinds of entries are never removed, even when their name matches.
        if (entry.kind != support::WalkEntry::Kind::File || !isTemporaryName(entry.name)) continue;
        const std::string file = support::joinPath(folder, entry.name);
        try {
            host::removeIfPresent(file);
            logInstall("Arquivo temporário antigo removido: " + file);
        } catch (const support::Error& error) {
            logInstall(std::string(error.text()));
        }
    }
}

}  // namespace

void removeStaleTemporaries(const std::string& dir) {
    // The two folders are handled independently, so a folder that cannot be listed does not stop
    // the other from being searched.
    removeIn(dir);
    removeIn(binDir(dir));
}

}  // namespace setup
