#include "support/live_temp_dirs.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "support/files.h"

namespace support {
namespace {

std::mutex& registryLock() {
    static std::mutex lock;
    return lock;
}

std::vector<std::string>& registry() {
    static std::vector<std::string> paths;
    return paths;
}

}  // namespace

void registerTempDir(const std::string& path) {
    const std::lock_guard<std::mutex> hold(registryLock());
    registry().push_back(path);
}

void unregisterTempDir(const std::string& path) noexcept {
    const std::lock_guard<std::mutex> hold(registryLock());
    std::vector<std::string>& paths = registry();
    const auto found = std::find(paths.rbegin(), paths.rend(), path);
    if (found != paths.rend()) paths.erase(std::next(found).base());
}

void removeLiveTempDirs() noexcept {
    // No lock: this runs while the process ends, possibly from a thread that holds it.
    for (const std::string& path : registry()) {
        try {
            removeAll(path);
        } catch (...) {
            // What cannot be removed now stays behind.
        }
    }
}

}  // namespace support
