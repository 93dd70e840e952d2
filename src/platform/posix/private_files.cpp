// Private files on POSIX hosts: every folder below the root and the file are opened
// one inside the other without following links, and their owner and mode are read
// from the open descriptors.
#include "platform/private_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/open_below.h"
#include "platform/random_name.h"

namespace platform {
namespace {

using SystemTime = std::chrono::system_clock::time_point;

// Owned by the user running this program, and nobody else may write it.
bool isPrivate(const struct stat& info) {
    return info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

SystemTime modifiedAt(const struct stat& info) {
    const auto since = std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
    return SystemTime(std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

// The folder reached from `root` through the first `count` names, each one private;
// with `create`, a missing one is made first. None when any step fails.
OwnedFd openPrivateFolders(const std::string& root, const std::vector<std::string>& names, std::size_t count,
                           bool create) {
    OwnedFd folder = openFolder(root);
    for (std::size_t i = 0; i < count && folder.valid(); ++i) {
        struct stat info {};
        OwnedFd next = openFolderAt(folder.get(), names[i], info);
        if (!next.valid() && create) {
            // A name that is taken (by a link, a file or a racing maker) fails or
            // passes the checks of the second open like any other.
            (void)::mkdirat(folder.get(), names[i].c_str(), 0700);
            next = openFolderAt(folder.get(), names[i], info);
        }
        if (!next.valid() || !isPrivate(info)) return OwnedFd();
        folder = std::move(next);
    }
    return folder;
}

// The private regular file at the end of `names`, opened for reading.
OwnedFd openPrivateFile(const std::string& root, const std::vector<std::string>& names, struct stat& info) {
    const OwnedFd folder = openPrivateFolders(root, names, names.size() - 1, false);
    if (!folder.valid()) return OwnedFd();
    OwnedFd file = openRegularFileAt(folder.get(), names.back(), info);
    if (!file.valid() || !isPrivate(info)) return OwnedFd();
    return file;
}

void removeBefore(int folder, SystemTime oldest) {
    // The names are read first: removing entries while reading a folder may skip others.
    std::vector<std::string> names;
    DIR* listing = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (listing == nullptr) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(listing);
    for (const std::string& name : names) {
        struct stat info {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            const OwnedFd inner = openFolderAt(folder, name, info);
            if (inner.valid() && isPrivate(info)) removeBefore(inner.get(), oldest);
        } else if (modifiedAt(info) < oldest) {
            (void)::unlinkat(folder, name.c_str(), 0);
        }
    }
}

}  // namespace

bool privateDir(const std::string& root, std::string_view relative, bool create) {
    const auto names = plainNames(relative);
    return names && openPrivateFolders(root, *names, names->size(), create).valid();
}

std::optional<PrivateFile> readPrivateFile(const std::string& root, std::string_view relative) {
    const auto names = plainNames(relative);
    if (!names) return std::nullopt;
    struct stat info {};
    const OwnedFd file = openPrivateFile(root, *names, info);
    if (!file.valid()) return std::nullopt;
    std::optional<std::string> content = readToEnd(file.get(), info);
    if (!content) return std::nullopt;
    return PrivateFile{std::move(*content), modifiedAt(info)};
}

bool touchPrivateFile(const std::string& root, std::string_view relative) {
    const auto names = plainNames(relative);
    if (!names) return false;
    struct stat info {};
    const OwnedFd file = openPrivateFile(root, *names, info);
    return file.valid() && ::futimens(file.get(), nullptr) == 0;
}

bool writePrivateFile(const std::string& root, std::string_view relative, std::string_view data) {
    const auto names = plainNames(relative);
    if (!names) return false;
    const OwnedFd folder = openPrivateFolders(root, *names, names->size() - 1, true);
    if (!folder.valid()) return false;
    const std::string& name = names->back();
    const std::string temporary = name + ".tmp-" + randomName();
    OwnedFd file(::openat(folder.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.valid()) return false;
    const bool written = writeAll(file.get(), data);
    const int closed = ::close(file.release());  // a late write error shows here
    if (!written || closed != 0 || ::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
        (void)::unlinkat(folder.get(), temporary.c_str(), 0);
        return false;
    }
    return true;
}

void removePrivateFilesBefore(const std::string& root, std::string_view relative, SystemTime oldest) {
    const auto names = plainNames(relative);
    if (!names) return;
    const OwnedFd folder = openPrivateFolders(root, *names, names->size(), false);
    if (folder.valid()) removeBefore(folder.get(), oldest);
}

}  // namespace platform
