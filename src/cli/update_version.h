// Release versions of the update channel: "6.5.0" or "6.5.0-alpha".
#pragma once

#include <cstdint>
#include <string_view>

namespace cli {

struct VersionParts {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;
    bool alpha = false;  // the "-alpha" suffix, the only one a release may carry
};

// Three non-negative decimal integers separated by points, optionally followed
// directly by "-alpha". Anything else throws support::Error("versão inválida").
VersionParts versionParts(std::string_view version);

// Whether `candidate` is a later release than `current`; false when either is invalid.
// Numbers are compared, not texts (6.10.0 is after 6.9.9), and a release without the
// suffix comes after the alpha of the same numbers.
bool newer(std::string_view candidate, std::string_view current);

}  // namespace cli
