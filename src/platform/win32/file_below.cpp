/*
 * Reads a file named by a relative path below a base folder; a path refused by plainNames, or any
 * support::Error from the read, gives no value instead of an error.
 */
#include "platform/file_below.h"

#include "platform/private_files.h"
#include "support/error.h"
#include "support/files.h"

namespace platform {

std::optional<std::string> readFileBelow(const std::string& base, std::string_view relative) {
    const auto names = plainNames(relative);
    if (!names) return std::nullopt;
    std::string path = base;
    for (const std::string& name : *names) path = support::joinPath(path, name);
    try {
        return support::readRegularFile(path);
    } catch (const support::Error&) {
        return std::nullopt;
    }
}

}  // namespace platform
