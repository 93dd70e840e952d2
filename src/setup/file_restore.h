// Puts files back as they were when an action fails half-way, so that no failure
// leaves a half-done installation behind.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace setup {

class FileRestore {
public:
    // Remembers the present content of `path` (or that it is absent) before it changes.
    void remember(const std::string& path, bool executable);
    // Writes every remembered file back, the last remembered first, removing those that
    // did not exist. Best effort: the failure that made the action stop is the one to
    // report, so errors here are not thrown.
    void restore() noexcept;

private:
    struct Saved {
        std::string path;
        std::optional<std::string> content;
        bool executable;
    };
    std::vector<Saved> saved_;
};

}  // namespace setup
