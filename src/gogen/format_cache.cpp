#include "gogen/format_cache.h"

#include <chrono>
#include <filesystem>
#include <initializer_list>

#include "platform/host.h"
#include "platform/private_files.h"
#include "platform/sha256.h"
#include "support/error.h"
#include "support/fast_hash.h"
#include "support/files.h"

namespace compiler {
namespace {

namespace fs = std::filesystem;
using SystemClock = std::chrono::system_clock;

// The cache's folder below the root, and the file whose time records the last trim.
constexpr std::string_view kFolder = "velora/gofmt";
constexpr std::string_view kTrimMarker = "velora/gofmt/trimmed";

constexpr auto kRefreshAfter = std::chrono::hours(1);
constexpr auto kTrimEvery = std::chrono::hours(24);

// Paths are UTF-8 inside the program; Windows would otherwise read them in its ANSI code page.
fs::path native(const std::string& path) { return fs::path(std::u8string(path.begin(), path.end())); }

// An entry is "<its name>\n<size of the text>\n<text>". The name inside makes an
// intact entry moved under another name (one of the user's own, moved while a folder
// was open to others) a miss; the size, a cut one. The text is not hashed again: who
// may have written it is settled by the folders' and the entry's owner and modes.
std::string entryHeader(std::string_view key, std::size_t size) {
    return std::string(key) + "\n" + std::to_string(size) + "\n";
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

std::optional<FormatCache> FormatCache::open(const std::string& root, const std::string& gofmt) {
    try {
        support::makeDirs(root, 0700);  // the user's cache folder may be new too
    } catch (const support::Error&) {
        return std::nullopt;
    }
    if (!platform::privateDir(root, kFolder, true)) return std::nullopt;
    // A new Go installation replaces the formatter, which changes its size or time.
    std::error_code failed;
    const auto size = fs::file_size(native(gofmt), failed);
    if (failed) return std::nullopt;
    const auto time = fs::last_write_time(native(gofmt), failed);
    if (failed) return std::nullopt;
    std::string identity = gofmt + "\n" + std::to_string(size) + "\n" +
                           std::to_string(time.time_since_epoch().count()) + "\n";
    return FormatCache(root, std::move(identity));
}

std::optional<FormatCache> FormatCache::forUser(const std::string& gofmt) {
    try {
        return open(platform::userCacheDir(), gofmt);
    } catch (const support::Error&) {
        return std::nullopt;
    }
}

std::string FormatCache::entryKey(std::string_view input) const { return support::fastHashHex({identity_, input}); }

std::string FormatCache::entryPath(const std::string& key) {
    return std::string(kFolder) + "/" + key.substr(0, 2) + "/" + key;
}

std::optional<std::string> FormatCache::lookup(std::string_view input) const {
    const std::string key = entryKey(input);
    const std::string path = entryPath(key);
    std::optional<platform::PrivateFile> entry = platform::readPrivateFile(root_, path);
    if (!entry) return std::nullopt;
    const std::string_view whole = entry->content;
    const std::size_t sizeEnd = whole.find('\n', key.size() + 1);
    if (!whole.starts_with(key) || whole.size() <= key.size() || whole[key.size()] != '\n' ||
        sizeEnd == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t textStart = sizeEnd + 1;
    if (entryHeader(key, whole.size() - textStart) != whole.substr(0, textStart)) return std::nullopt;
    if (SystemClock::now() - entry->modified > kRefreshAfter) platform::touchPrivateFile(root_, path);
    entry->content.erase(0, textStart);  // in place: the text can be as large as the program
    return std::move(entry->content);
}

void FormatCache::store(std::string_view input, std::string_view formatted) const {
    const std::string key = entryKey(input);
    std::string entry = entryHeader(key, formatted.size());
    entry += formatted;
    platform::writePrivateFile(root_, entryPath(key), entry);
}

void FormatCache::trim(int maxAgeDays) const {
    const auto now = SystemClock::now();
    if (const auto last = platform::readPrivateFile(root_, kTrimMarker); last && now - last->modified < kTrimEvery) {
        return;
    }
    // A marker that cannot be written would bring a trim with every build.
    if (!platform::writePrivateFile(root_, kTrimMarker, "")) return;
    platform::removePrivateFilesBefore(root_, kFolder, now - std::chrono::hours(24) * maxAgeDays);
}

}  // namespace compiler
