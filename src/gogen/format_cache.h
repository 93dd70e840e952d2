// Formatted Go text kept between builds. gofmt is a pure function of its version and
// its input, so its result for an input it has seen before can be reused without
// starting it: a warm build of an unchanged or slightly edited project then formats
// almost nothing. Entries live in the user's cache folder, named by the SHA-256 of the
// formatter's identity and the input, and carry the SHA-256 of their own text, which
// is checked on every read; a damaged entry is a miss. Writers never disturb readers
// (each entry appears whole by rename) and concurrent builds write identical entries.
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
    // The cache for the formatter at `gofmt` in `folder` (created when missing); none
    // when the formatter's identity (its size and modification time) cannot be read,
    // or when the folder or its parent can be written by another user.
    static std::optional<FormatCache> open(const std::string& folder, const std::string& gofmt);
    // The cache in the user's cache folder (velora/gofmt), if there is one.
    static std::optional<FormatCache> forUser(const std::string& gofmt);

    // The formatted text of `input`, when an intact entry holds it.
    std::optional<std::string> lookup(std::string_view input) const;
    // Keeps `formatted` as the result for `input`; failures are ignored.
    void store(std::string_view input, std::string_view formatted) const;

    // Removes entries unused for `maxAgeDays`, at most once a day (a marker file
    // records the last time). Reads refresh an entry's time at most once an hour.
    void trim(int maxAgeDays = 5) const;

private:
    FormatCache(std::string folder, std::string identity) : folder_(std::move(folder)), identity_(std::move(identity)) {}
    std::string entryPath(std::string_view input) const;

    std::string folder_;
    std::string identity_;
};

// The SHA-256 of `data` in lower-case hexadecimal.
std::string sha256Hex(std::string_view data);
// The digest of the pieces taken as one text.
std::string sha256Hex(std::initializer_list<std::string_view> pieces);

}  // namespace compiler
