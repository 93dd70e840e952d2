// A fast 128-bit hash for naming cached texts (not for security: what may be trusted
// is decided by who owns the files, not by the hash).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace support {

// XXH3-128 of the pieces taken as one text, as 32 lower-case hexadecimal digits.
std::string fastHashHex(std::initializer_list<std::string_view> pieces);

}  // namespace support
