// UTF-8 inside the program, UTF-16 at every Windows system call.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-8 to UTF-16. Bytes that are not UTF-8 become U+FFFD, as Windows converts them.
std::wstring widen(std::string_view text);

// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD.
std::string narrow(std::wstring_view text);

}  // namespace platform
