// SHA-256 by the system's own cryptography: OpenSSL's libcrypto on POSIX hosts,
// CNG (bcrypt) on Windows.
#pragma once

#include <array>
#include <initializer_list>
#include <string_view>

namespace platform {

using Sha256Digest = std::array<unsigned char, 32>;

// The digest of the pieces taken as one text (they are not joined first: inputs can be
// whole files). Throws support::Error("sha256: falha no cálculo") when the system fails.
Sha256Digest sha256(std::initializer_list<std::string_view> pieces);

}  // namespace platform
