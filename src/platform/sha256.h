// SHA-256, by libsodium on both hosts (the same library checks signed updates).
#pragma once

#include <array>
#include <initializer_list>
#include <string_view>

namespace platform {

using Sha256Digest = std::array<unsigned char, 32>;

// The digest of the pieces taken as one text (they are not joined first: inputs can be
// whole files). Throws support::Error("sha256: falha no cálculo") when the library fails.
Sha256Digest sha256(std::initializer_list<std::string_view> pieces);

}  // namespace platform
