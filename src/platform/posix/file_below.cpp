/*
 * Reads a file named by a path relative to a base folder, opening each folder on the way by
 * descriptor with links refused; any failure yields nullopt.
 */
#include "platform/file_below.h"

#include "platform/posix/open_below.h"
#include "platform/private_files.h"

namespace platform {

std::optional<std::string> readFileBelow(const std::string& base, std::string_view relative) {
    const auto names = plainNames(relative);
    if (!names) return std::nullopt;
    OwnedFd folder = openFolder(base);
    struct stat info {};
    // Every name but the last must be a folder; the loop stops as soon as one fails to open.
    for (std::size_t i = 0; i + 1 < names->size() && folder.valid(); ++i) {
        folder = openFolderAt(folder.get(), (*names)[i], info);
    }
    if (!folder.valid()) return std::nullopt;
    const OwnedFd file = openRegularFileAt(folder.get(), names->back(), info);
    if (!file.valid()) return std::nullopt;
    return readToEnd(file.get(), info);
}

}  // namespace platform
