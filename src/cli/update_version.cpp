/*
 * Parses "major.minor.patch" with an optional "-alpha" by consuming the text from the front.
 * takeNumber and takePoint each shorten the view they are given and throw on anything unexpected.
 * versionParts then allows only "-alpha" or nothing to remain. newer compares two parsed versions
 * field by field.
 */
#include "cli/update_version.h"

#include <limits>

#include "support/error.h"

namespace cli {
namespace {

[[noreturn]] void invalid() { throw support::Error("versão inválida"); }

// The decimal number at the front of `text`, which loses it; at least one digit.
std::int64_t takeNumber(std::string_view& text) {
    std::size_t length = 0;
    std::int64_t value = 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    while (length < text.size() && text[length] >= '0' && text[length] <= '9') {
        const int digit = text[length] - '0';
        // Keeps value * 10 + digit within int64: "9223372036854775807" is accepted, but an 8 as
        // its last digit would meet 922337203685477580 > 922337203685477579 and fail. Leading
        // zeros are accepted, so "06" is 6.
        if (value > (kMax - digit) / 10) invalid();
        value = value * 10 + digit;
        ++length;
    }
    if (length == 0) invalid();
    text.remove_prefix(length);
    return value;
}

void takePoint(std::string_view& text) {
    if (text.empty() || text.front() != '.') invalid();
    text.remove_prefix(1);
}

}  // namespace

VersionParts versionParts(std::string_view version) {
    VersionParts parts;
    parts.major = takeNumber(version);
    takePoint(version);
    parts.minor = takeNumber(version);
    takePoint(version);
    parts.patch = takeNumber(version);
    // Any other rest, such as "-beta" or a fourth ".1", is refused; "6.5" fails earlier, at the
    // second point.
    if (version == "-alpha") {
        parts.alpha = true;
    } else if (!version.empty()) {
        invalid();
    }
    return parts;
}

bool newer(std::string_view candidate, std::string_view current) {
    VersionParts a;
    VersionParts b;
    try {
        a = versionParts(candidate);
        b = versionParts(current);
    } catch (const support::Error&) {
        return false;
    }
    // Example: 6.10.0 against 6.9.9 is settled at minor, because 10 > 9.
    if (a.major != b.major) return a.major > b.major;
    if (a.minor != b.minor) return a.minor > b.minor;
    if (a.patch != b.patch) return a.patch > b.patch;
    // With equal numbers, only a release against its alpha counts as newer; equal versions, or an
    // alpha against its release, give false.
    return !a.alpha && b.alpha;
}

}  // namespace cli
