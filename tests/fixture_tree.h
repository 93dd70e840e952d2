// Small fixture projects written into temporary folders.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/files.h"

namespace testing_support {

// Writes `files` (relative path -> content) below `root`, creating folders.
inline void writeTree(const std::string& root,
                      const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [relative, content] : files) {
        const std::string path = support::joinPath(root, relative);
        support::makeDirs(support::parentDir(path));
        support::writeFile(path, content);
    }
}

}  // namespace testing_support
