// Private files on Windows: every folder on the way below the root must be a private
// folder (owned by the user, changeable only by the user, the system and the
// administrators, no link or junction), and the file itself no link.
#include "platform/private_files.h"

#include <filesystem>

#include "platform/host.h"
#include "platform/random_name.h"
#include "support/error.h"
#include "support/files.h"

namespace platform {
namespace {

using SystemTime = std::chrono::system_clock::time_point;

// Paths are UTF-8 inside the program; std::filesystem would read them in the ANSI code page.
std::filesystem::path native(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

SystemTime modifiedAt(const support::FileStamp& stamp) {
    const auto since = std::chrono::seconds(stamp.modifiedSeconds) + std::chrono::nanoseconds(stamp.modifiedNanoseconds);
    return SystemTime(std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

// The path of the folder reached through the first `count` names, when each is private;
// with `create`, a missing one is made first.
std::optional<std::string> privateFolders(const std::string& root, const std::vector<std::string>& names,
                                          std::size_t count, bool create) {
    std::string path = root;
    for (std::size_t i = 0; i < count; ++i) {
        path = support::joinPath(path, names[i]);
        if (create && support::isMissing(path, support::Links::Keep)) {
            try {
                support::makeDir(path, 0700);
            } catch (const support::Error&) {
                // Made meanwhile, or not at all: the check below tells.
            }
        }
        if (!privateFolder(path)) return std::nullopt;
    }
    return path;
}

// The path of the file at the end of `names`, when its folders are private and it is
// a file, not a link.
std::optional<std::string> privateFile(const std::string& root, const std::vector<std::string>& names) {
    const auto folder = privateFolders(root, names, names.size() - 1, false);
    if (!folder) return std::nullopt;
    std::string path = support::joinPath(*folder, names.back());
    try {
        if (support::fileKind(path, support::Links::Keep) != support::WalkEntry::Kind::File) return std::nullopt;
    } catch (const support::Error&) {
        return std::nullopt;
    }
    return path;
}

void removeBefore(const std::string& folder, SystemTime oldest) {
    for (const support::DirEntry& entry : support::listDir(folder)) {
        const std::string path = support::joinPath(folder, entry.name);
        if (entry.kind == support::WalkEntry::Kind::Directory) {
            if (privateFolder(path)) removeBefore(path, oldest);
        } else if (const auto stamp = support::fileStamp(path); stamp && modifiedAt(*stamp) < oldest) {
            try {
                support::removeFile(path);
            } catch (const support::Error&) {
                // Removed by a later call.
            }
        }
    }
}

}  // namespace

bool privateDir(const std::string& root, std::string_view relative, bool create) {
    const auto names = plainNames(relative);
    return names && privateFolders(root, *names, names->size(), create).has_value();
}

std::optional<PrivateFile> readPrivateFile(const std::string& root, std::string_view relative) {
    const auto names = plainNames(relative);
    if (!names) return std::nullopt;
    const auto path = privateFile(root, *names);
    if (!path) return std::nullopt;
    try {
        support::FileStamp stamp;
        std::string content = support::readRegularFile(*path, &stamp);
        return PrivateFile{std::move(content), modifiedAt(stamp)};
    } catch (const support::Error&) {
        return std::nullopt;
    }
}

bool touchPrivateFile(const std::string& root, std::string_view relative) {
    const auto names = plainNames(relative);
    if (!names) return false;
    const auto path = privateFile(root, *names);
    if (!path) return false;
    std::error_code failed;
    std::filesystem::last_write_time(native(*path), std::filesystem::file_time_type::clock::now(), failed);
    return !failed;
}

bool writePrivateFile(const std::string& root, std::string_view relative, std::string_view data) {
    const auto names = plainNames(relative);
    if (!names) return false;
    const auto folder = privateFolders(root, *names, names->size() - 1, true);
    if (!folder) return false;
    const std::string path = support::joinPath(*folder, names->back());
    const std::string temporary = path + ".tmp-" + randomName();
    try {
        if (!support::isMissing(temporary, support::Links::Keep)) return false;
        support::writeFile(temporary, data, 0600);
        support::renameFile(temporary, path);
        return true;
    } catch (const support::Error&) {
        try {
            support::removeFile(temporary);
        } catch (const support::Error&) {
            // Removed with a later trim.
        }
        return false;
    }
}

void removePrivateFilesBefore(const std::string& root, std::string_view relative, SystemTime oldest) {
    const auto names = plainNames(relative);
    if (!names) return;
    const auto folder = privateFolders(root, *names, names->size(), false);
    if (!folder) return;
    try {
        removeBefore(*folder, oldest);
    } catch (const support::Error&) {
        // What stays is removed by a later call.
    }
}

}  // namespace platform
