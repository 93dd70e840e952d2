/*
 * Hashes several pieces in turn with an OpenSSL digest context, which gives the SHA-256 of their
 * concatenation without joining them.
 */
#include "platform/sha256.h"

#include <openssl/evp.h>

#include <memory>

#include "support/error.h"

namespace platform {

Sha256Digest sha256(std::initializer_list<std::string_view> pieces) {
    const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    Sha256Digest digest{};
    unsigned int length = 0;
    // ok stays false from the first failed step on, so later steps are skipped and the throw below
    // reports any of them.
    bool ok = context != nullptr && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
    for (std::string_view piece : pieces) {
        ok = ok && EVP_DigestUpdate(context.get(), piece.data(), piece.size()) == 1;
    }
    if (!ok || EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != digest.size()) {
        throw support::Error("sha256: falha no cálculo");
    }
    return digest;
}

}  // namespace platform
