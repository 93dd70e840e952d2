// An exclusive lock on a file, held between two velora processes that share a folder
// of generated files: the second waits until the first is done with it.
#pragma once

#include <string>

namespace compiler {

class TreeLock {
public:
    // Opens (creating) the lock file `path` and waits for the lock. A link under that
    // name is replaced by a file, never followed. Errors read "op path: reason".
    explicit TreeLock(const std::string& path);
    ~TreeLock();
    TreeLock(const TreeLock&) = delete;
    TreeLock& operator=(const TreeLock&) = delete;

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace compiler
