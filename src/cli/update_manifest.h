// The signed manifest of the update channel.
#pragma once

#include <cstdint>
#include <string_view>

#include "cli/update_documents.h"

namespace cli {

// A release may not be empty nor larger than 100 MiB.
inline constexpr std::int64_t kMaxReleaseSize = 104857600;

// Checks the manifest's signature under the 32-byte `publicKey` and returns the release
// it names. Errors, in the order of the checks: "chave pública inválida", the parse
// error of the envelope, the Base64 error of its payload, "assinatura de atualização
// inválida", the parse error of the release, and "manifesto inválido" when the release's
// digest is not 64 hexadecimal digits, its size not between 1 and kMaxReleaseSize, its
// address not secure or its version empty.
Release verifyManifest(std::string_view manifest, std::string_view publicKey);

}  // namespace cli
