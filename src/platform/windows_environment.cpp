/*
 * Builds a Windows child's environment block from "NAME=value" entries. The entries are walked
 * from last to first, so only the latest entry of each upper-cased name survives. The kept entries
 * are then put back in input order and stably sorted by that name. Entries with no "=" after their
 * first character get an empty key, so they sort first and keep their given order.
 */
#include "platform/windows_environment.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "support/error.h"
#include "support/unicode.h"
#include "support/utf8.h"

namespace platform {
namespace {

// The name of an entry; a first "=" belongs to the name ("=C:=C:\\x").
std::string_view nameOf(std::string_view entry) {
    // The search starts at 1 so that a leading "=" stays in the name: "=C:=C:\x" gives "=C:". An
    // entry with no later "=" is all name.
    std::size_t equals = entry.find('=', 1);
    if (equals == std::string_view::npos) equals = entry.size();
    return entry.substr(0, equals);
}

std::string upperName(std::string_view entry) {
    const std::string_view name = nameOf(entry);
    std::string upper;
    upper.reserve(name.size());
    // Upper-cases rune by rune through support::toUpper, so non-ASCII letters fold as well; pos
    // moves on by each rune's decoded byte width.
    for (std::size_t pos = 0; pos < name.size();) {
        const support::DecodedRune decoded = support::decodeRune(name, pos);
        support::appendRune(upper, support::toUpper(decoded.rune));
        pos += static_cast<std::size_t>(decoded.width);
    }
    return upper;
}

}  // namespace

std::vector<std::string> windowsEnvironment(std::span<const std::string> entries) {
    struct Kept {
        std::string key;  // upper-cased name; empty for an entry without "="
        std::string entry;
    };
    std::vector<Kept> kept;
    std::unordered_set<std::string> seen;
    // Going backwards, the first time a key is seen is its last occurrence. For "Path=a" then
    // "PATH=b", only "PATH=b" is kept.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->find('\0') != std::string::npos) throw support::Error("exec: environment variable contains NUL");
        if (it->find('=', 1) == std::string::npos) {
            if (!it->empty()) kept.push_back({std::string(), *it});
            continue;
        }
        std::string key = upperName(*it);
        if (seen.insert(key).second) kept.push_back({std::move(key), *it});
    }
    // Reversing restores input order before the stable sort, so entries with equal keys (only
    // keyless ones can tie) stay in the order given.
    std::reverse(kept.begin(), kept.end());
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.key < b.key; });
    std::vector<std::string> block;
    block.reserve(kept.size());
    for (Kept& k : kept) block.push_back(std::move(k.entry));
    return block;
}

}  // namespace platform
