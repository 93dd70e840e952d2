// The codings and the cryptography of the update channel, by libsodium: standard
// Base64, hexadecimal, SHA-256 and Ed25519 (RFC 8032, pure).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// Standard Base64 with "=" padding; line ends are skipped, as Go's decoder skips them.
// Throws support::Error("illegal base64 data at input byte N") on anything else.
std::string decodeBase64(std::string_view text);
std::string encodeBase64(std::string_view bytes);

// Hexadecimal digits of either case, two per byte; nothing when the text is not that.
std::optional<std::string> decodeHex(std::string_view text);

// The 32 bytes of the SHA-256 digest of `data`.
std::string sha256Of(std::string_view data);

// Whether `signature` (64 bytes) is a valid Ed25519 signature of `message` under the
// 32-byte `publicKey`. Wrong sizes are simply not valid.
bool verifyEd25519(std::string_view signature, std::string_view message, std::string_view publicKey);

}  // namespace cli
