#include "gogen/format_cache.h"

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <random>

#include "platform/host.h"
#include "platform/sha256.h"
#include "support/error.h"
#include "support/files.h"

namespace compiler {
namespace {

namespace fs = std::filesystem;
using Clock = fs::file_time_type::clock;

constexpr auto kRefreshAfter = std::chrono::hours(1);
constexpr auto kTrimEvery = std::chrono::hours(24);

// Paths are UTF-8 inside the program; Windows would otherwise read them in its ANSI code page.
fs::path native(const std::string& path) { return fs::path(std::u8string(path.begin(), path.end())); }

std::optional<fs::file_time_type> modifiedAt(const std::string& path) {
    std::error_code failed;
    const fs::file_time_type at = fs::last_write_time(native(path), failed);
    if (failed) return std::nullopt;
    return at;
}

void removeQuietly(const std::string& path) {
    try {
        support::removeFile(path);
    } catch (const support::Error&) {
        // What cannot be removed now goes with a later trim.
    }
}

// Writes `data` under a fresh name beside `path`, then renames it over `path`, so a
// reader sees either no entry or a whole one. Unlike replaceFileAtomically it does not
// flush to the disk: an entry lost to a crash is only a miss, and a build writes many.
void writeWhole(const std::string& path, std::string_view data) {
    static std::mt19937_64 random{std::random_device{}()};
    const std::string temporary = path + ".tmp-" + std::to_string(random());
    try {
        support::writeFile(temporary, data, 0600);
        support::renameFile(temporary, path);
    } catch (const support::Error&) {
        removeQuietly(temporary);
    }
}

}  // namespace

std::string sha256Hex(std::initializer_list<std::string_view> pieces) {
    // The pieces are hashed as one text without being joined: inputs are whole files.
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char byte : platform::sha256(pieces)) {
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    return out;
}

std::string sha256Hex(std::string_view data) { return sha256Hex(std::initializer_list<std::string_view>{data}); }

std::optional<FormatCache> FormatCache::open(const std::string& folder, const std::string& gofmt) {
    // Entries become Go code in the user's programs, so they are taken only from a
    // folder that nobody else can write to (nor replace, through its parent).
    try {
        support::makeDirs(folder, 0700);
    } catch (const support::Error&) {
        return std::nullopt;
    }
    if (!platform::privateFolder(folder) || !platform::privateFolder(support::parentDir(folder))) return std::nullopt;
    // A new Go installation replaces the formatter, which changes its size or time.
    std::error_code failed;
    const auto size = fs::file_size(native(gofmt), failed);
    if (failed) return std::nullopt;
    const auto time = fs::last_write_time(native(gofmt), failed);
    if (failed) return std::nullopt;
    std::string identity = gofmt + "\n" + std::to_string(size) + "\n" +
                           std::to_string(time.time_since_epoch().count()) + "\n";
    return FormatCache(folder, std::move(identity));
}

std::optional<FormatCache> FormatCache::forUser(const std::string& gofmt) {
    try {
        return open(support::joinPath(support::joinPath(platform::userCacheDir(), "velora"), "gofmt"), gofmt);
    } catch (const support::Error&) {
        return std::nullopt;
    }
}

std::string FormatCache::entryPath(std::string_view input) const {
    const std::string key = sha256Hex({identity_, input});
    return support::joinPath(support::joinPath(folder_, key.substr(0, 2)), key);
}

std::optional<std::string> FormatCache::lookup(std::string_view input) const {
    const std::string path = entryPath(input);
    std::string entry;
    try {
        entry = support::readRegularFile(path);
    } catch (const support::Error&) {
        return std::nullopt;
    }
    // "<sha256 of the text>\n<text>"
    constexpr std::size_t kDigest = 64;
    if (entry.size() < kDigest + 1 || entry[kDigest] != '\n') return std::nullopt;
    if (sha256Hex(std::string_view(entry).substr(kDigest + 1)) != std::string_view(entry).substr(0, kDigest)) {
        return std::nullopt;
    }
    entry.erase(0, kDigest + 1);  // in place: the text can be as large as the program
    if (const auto at = modifiedAt(path); at && Clock::now() - *at > kRefreshAfter) {
        std::error_code ignored;
        fs::last_write_time(native(path), Clock::now(), ignored);
    }
    return entry;
}

void FormatCache::store(std::string_view input, std::string_view formatted) const {
    const std::string path = entryPath(input);
    try {
        support::makeDirs(support::parentDir(path), 0700);
    } catch (const support::Error&) {
        return;
    }
    std::string entry = sha256Hex(formatted);
    entry += '\n';
    entry += formatted;
    writeWhole(path, entry);
}

void FormatCache::trim(int maxAgeDays) const {
    const std::string marker = support::joinPath(folder_, "trimmed");
    const auto now = Clock::now();
    if (const auto last = modifiedAt(marker); last && now - *last < kTrimEvery) return;
    try {
        support::makeDirs(folder_, 0700);
        support::writeFile(marker, "", 0600);
        const auto oldest = now - std::chrono::hours(24) * maxAgeDays;
        for (const support::WalkEntry& entry : support::walkSorted(folder_)) {
            if (entry.kind != support::WalkEntry::Kind::File || entry.path == marker) continue;
            if (const auto at = modifiedAt(entry.path); at && *at < oldest) removeQuietly(entry.path);
        }
    } catch (const support::Error&) {
        // A cache that cannot be trimmed is still a cache.
    }
}

}  // namespace compiler
