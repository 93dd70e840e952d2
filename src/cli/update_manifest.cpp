/*
 * Turns a downloaded manifest into a trusted Release. The envelope is parsed, its payload and
 * signature are Base64-decoded, and the signature is checked over the decoded payload bytes. Only
 * then is the payload parsed as a release and its fields bounded. The public key here is already
 * raw bytes, not the Base64 text of update.json.
 */
#include "cli/update_manifest.h"

#include <optional>
#include <string>

#include "cli/secure_url.h"
#include "cli/update_crypto.h"
#include "support/error.h"

namespace cli {
namespace {

constexpr std::size_t kPublicKeySize = 32;
constexpr std::size_t kDigestSize = 32;

bool acceptable(const Release& release) {
    const std::optional<std::string> digest = decodeHex(release.sha256);
    // release.size is signed, so >= 1 also turns away negative sizes; a 64-digit hex digest
    // decodes to the 32 bytes required.
    return digest && digest->size() == kDigestSize && release.size >= 1 && release.size <= kMaxReleaseSize &&
           secureURL(release.url) && !release.version.empty();
}

}  // namespace

Release verifyManifest(std::string_view manifest, std::string_view publicKey) {
    if (publicKey.size() != kPublicKeySize) throw support::Error("chave pública inválida");
    const Envelope envelope = parseEnvelope(manifest);
    const std::string payload = decodeBase64(envelope.payload);
    std::string signature;
    try {
        // A malformed signature is reported as an invalid signature, not as a Base64 error, while
        // a malformed payload keeps its Base64 message.
        signature = decodeBase64(envelope.signature);
    } catch (const support::Error&) {
        throw support::Error("assinatura de atualização inválida");
    }
    if (!verifyEd25519(signature, payload, publicKey)) throw support::Error("assinatura de atualização inválida");
    // Parsed only after verification, so unsigned text never reaches the release parser.
    Release release = parseRelease(payload);
    if (!acceptable(release)) throw support::Error("manifesto inválido");
    return release;
}

}  // namespace cli
