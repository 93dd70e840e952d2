// Formatted Go text kept between builds. gofmt is a pure function of its version and
// its input, so its result for an input it has seen before can be reused without
// starting it: a warm build of an unchanged or slightly edited project then formats
// almost nothing. Entries live in the user's cache folder under velora/gofmt, named
// by a fast 128-bit hash (XXH3) of the formatter's identity and the input, hashed once;
// each carries its name and the size of its text, checked on every read: a cut entry,
// or one moved under another name, is a miss. Writers never disturb readers (each entry
// appears whole by rename) and concurrent builds write identical entries.
//
// Entries become code in the user's programs, so an entry is used, and written, only
// when every folder from velora/ down to it and the entry itself belong to the user,
// can be written by nobody else and are no links (platform/private_files.h); anything
// else is a miss and is left alone. Only the user can then have put an entry where it
// is. A file planted by someone else while a folder was open to them stays theirs and
// is never taken; one of the user's own entries moved there names another key.
//
// The cache is an aid only: when its folder cannot be found, read or written, builds
// format as if it were empty.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <string_view>

namespace compiler {

class FormatCache {
public:
    // The cache for the formatter at `gofmt` in root/velora/gofmt (made when missing);
    // none when the formatter's identity (its size and modification time) cannot be
    // read, or when velora/ or gofmt/ is not the user's alone.
    static std::optional<FormatCache> open(const std::string& root, const std::string& gofmt);
    // The cache in the user's cache folder, if there is one.
    static std::optional<FormatCache> forUser(const std::string& gofmt);

    // The formatted text of `input`, when an intact entry of the user's holds it.
    std::optional<std::string> lookup(std::string_view input) const;
    // Keeps `formatted` as the result for `input`; failures are ignored.
    void store(std::string_view input, std::string_view formatted) const;

    // Removes entries unused for `maxAgeDays`, at most once a day (a marker file
    // records the last time). Reads refresh an entry's time at most once an hour.
    void trim(int maxAgeDays = 5) const;

private:
    FormatCache(std::string root, std::string identity) : root_(std::move(root)), identity_(std::move(identity)) {}
    // The entry's name for `input`, and its path below the root.
    std::string entryKey(std::string_view input) const;
    static std::string entryPath(const std::string& key);

    std::string root_;
    std::string identity_;
};

// The SHA-256 of `data` in lower-case hexadecimal.
std::string sha256Hex(std::string_view data);
// The digest of the pieces taken as one text.
std::string sha256Hex(std::initializer_list<std::string_view> pieces);

}  // namespace compiler
