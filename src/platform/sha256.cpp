/*
 * Computes SHA-256 over several pieces in turn with libsodium's streaming state, as one text.
 */
#include "platform/sha256.h"

#include <sodium.h>

#include "support/error.h"

namespace platform {

Sha256Digest sha256(std::initializer_list<std::string_view> pieces) {
    crypto_hash_sha256_state state;
    Sha256Digest digest{};
    // sodium_init runs on every call, and 1 (already initialized) counts as success; ok carries
    // any failed step to the one throw.
    bool ok = sodium_init() >= 0 && crypto_hash_sha256_init(&state) == 0;
    for (std::string_view piece : pieces) {
        ok = ok && crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(piece.data()),
                                             piece.size()) == 0;
    }
    if (!ok || crypto_hash_sha256_final(&state, digest.data()) != 0) throw support::Error("sha256: falha no cálculo");
    return digest;
}

}  // namespace platform
