// The files of an installation that read and create as velora does everywhere; the
// replacing write and the existence check are each host's own (host/files.cpp).
#include <optional>
#include <string>

#include "setup/host.h"
#include "support/error.h"
#include "support/files.h"

namespace setup::host {

std::string readFile(const std::string& path) { return support::readFile(path); }

std::optional<std::string> readIfPresent(const std::string& path) {
    try {
        return support::readFile(path);
    } catch (const support::Error&) {
        // Decided after the failed open, not before it, so that a file removed or made
        // in between is seen as the open saw it.
        if (support::isMissing(path, support::Links::Follow)) return std::nullopt;
        throw;
    }
}

void makeDirs(const std::string& path) { support::makeDirs(path); }

}  // namespace setup::host
