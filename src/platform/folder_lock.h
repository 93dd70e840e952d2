// An exclusive lock held between two velora processes that share a folder of generated
// files: the second waits until the first is done with it.
#pragma once

#include <string>

namespace platform {

class FolderLock {
public:
    // Waits for the lock on `path`: on POSIX systems an existing folder, locked itself,
    // so that no lock file is left anywhere; on Windows a lock file, made where
    // missing. Errors read "op path: reason".
    explicit FolderLock(const std::string& path);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace platform
