// Temporary folders that disappear with their content when their owner goes away.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/error.h"
#include "support/files.h"
#include "support/live_temp_dirs.h"

namespace support {

TempDir::TempDir(std::string_view prefix) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = (tmp != nullptr && tmp[0] != '\0') ? tmp : "/tmp";
    std::string pattern = joinPath(base, prefix);
    std::vector<char> name(pattern.begin(), pattern.end());
    const char suffix[] = "XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof suffix);  // with the final NUL
    if (::mkdtemp(name.data()) == nullptr) throwPathError("mkdirtemp", pattern + "*", errno);
    path_ = name.data();
    try {
        registerTempDir(path_);
    } catch (...) {
        removeAll(path_);
        throw;
    }
}

TempDir::~TempDir() {
    unregisterTempDir(path_);
    try {
        removeAll(path_);
    } catch (...) {
        // A destructor must not throw; what could not be removed stays behind.
    }
}

}  // namespace support
