// Files that only the user running this program can have put where they are: kept
// below a root folder, every folder on the way below the root and the file itself
// belonging to that user, writable by nobody else and not links. The root is taken
// as given (the user's own cache folder, which the user may have made a link).
//
// On POSIX hosts each folder is opened inside the one before without following a
// link, and every check reads the status of the open descriptor, so what was checked
// is what is read or written even when names are swapped meanwhile. On Windows each
// folder on the way must be a private folder (privateFolder of host.h).
//
// `relative` names a path below the root with '/' between plain names; "." and ".."
// make it name nothing.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Whether the folder `relative` below `root` and every folder on the way are private;
// with `create`, missing ones are made first (mode 0700).
bool privateDir(const std::string& root, std::string_view relative, bool create);

struct PrivateFile {
    std::string content;
    std::chrono::system_clock::time_point modified;
};

// The regular file `relative` below `root` when it and every folder on the way are
// private; nothing otherwise, and nothing when it is missing or cannot be read.
std::optional<PrivateFile> readPrivateFile(const std::string& root, std::string_view relative);

// Sets the modification time of the private file `relative` to now; false when it is
// not private or the time cannot be set.
bool touchPrivateFile(const std::string& root, std::string_view relative);

// Writes `data` as the file `relative` below `root`, making the missing folders on
// the way (0700). The data goes into a new file (0600, created under a fresh name, so
// nothing that was there is written into), which then replaces the name. Nothing is
// written when a folder on the way is not private; false when nothing was written.
bool writePrivateFile(const std::string& root, std::string_view relative, std::string_view data);

// Removes every file (and link, as a name) below the private folder `relative` last
// modified before `oldest`, going down only into private folders. Failures are
// ignored: what stays is removed by a later call.
void removePrivateFilesBefore(const std::string& root, std::string_view relative,
                              std::chrono::system_clock::time_point oldest);

// The plain names of a '/'-separated relative path ("a//b/" gives a, b); nothing when
// a name is "." or "..", or when there is no name at all.
std::optional<std::vector<std::string>> plainNames(std::string_view relative);

}  // namespace platform
