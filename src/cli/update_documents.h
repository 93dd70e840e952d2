// The three JSON documents of the update channel. Keys are matched without regard to
// case, as Go's decoder matches them, and keys of no field are ignored; a repeated key
// keeps its last value and null leaves a field as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

// update.json beside bin: where the signed manifest lies and the channel's key.
struct UpdateConfig {
    std::string manifest;   // "manifest": HTTPS address
    std::string publicKey;  // "public_key": standard Base64 of the 32 key bytes
};

// The signed manifest as downloaded.
struct Envelope {
    std::string payload;    // standard Base64 of the release document
    std::string signature;  // standard Base64 of the Ed25519 signature over the decoded payload
};

// The release document inside the payload.
struct Release {
    std::string version;
    std::string url;
    std::string sha256;  // hexadecimal digest of the installer
    std::int64_t size = 0;
};

// Each throws support::Error("JSON inválido: <problem>") when the text is no JSON
// object of the record's shape.
UpdateConfig parseUpdateConfig(std::string_view text);
Envelope parseEnvelope(std::string_view text);
Release parseRelease(std::string_view text);

}  // namespace cli
