// The one kind of address the update channel accepts.
#pragma once

#include <string_view>

namespace cli {

// True only when `address` parses as a URL (by the rules of Go's net/url) whose scheme
// is "https" in any case, whose authority names a non-empty host and which carries no
// user information ("user@", even an empty one).
bool secureURL(std::string_view address);

}  // namespace cli
