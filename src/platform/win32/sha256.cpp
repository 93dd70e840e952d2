/*
 * Computes one SHA-256 digest over several byte pieces, hashed in order as if they were one input,
 * through the Windows CNG (BCrypt) API. A single algorithm provider is opened on first use and
 * kept for the whole run. Each call builds a Hash object on that provider, feeds it every piece
 * and finishes it into the digest. Any BCrypt failure throws support::Error, and that includes a
 * provider that could not be opened.
 */
#include "platform/sha256.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>

#include "support/error.h"

namespace platform {
namespace {

[[noreturn]] void fail() { throw support::Error("sha256: falha no cálculo"); }

// One provider for the whole run: opening it is the expensive step.
BCRYPT_ALG_HANDLE provider() {
    // This runs once, on first use. A failed open is kept as null, so every later call fails at
    // the check below instead of trying again.
    static const BCRYPT_ALG_HANDLE handle = [] {
        BCRYPT_ALG_HANDLE opened = nullptr;
        if (::BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0) opened = nullptr;
        return opened;
    }();
    if (handle == nullptr) fail();
    return handle;
}

class Hash {
public:
    Hash() {
        if (::BCryptCreateHash(provider(), &handle_, nullptr, 0, nullptr, 0, 0) < 0) fail();
    }
    ~Hash() { ::BCryptDestroyHash(handle_); }
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    void add(std::string_view data) {
        // The length is a ULONG: larger pieces go in parts.
        while (!data.empty()) {
            // Capping each part at 2^30 bytes keeps the ULONG cast exact. For example, a 3 GiB
            // piece is hashed in three calls of 1 GiB each.
            const std::size_t part = std::min<std::size_t>(data.size(), std::size_t{1} << 30);
            auto* bytes = reinterpret_cast<PUCHAR>(const_cast<char*>(data.data()));
            if (::BCryptHashData(handle_, bytes, static_cast<ULONG>(part), 0) < 0) fail();
            data.remove_prefix(part);
        }
    }

    Sha256Digest finish() {
        Sha256Digest digest{};
        if (::BCryptFinishHash(handle_, digest.data(), static_cast<ULONG>(digest.size()), 0) < 0) fail();
        return digest;
    }

private:
    BCRYPT_HASH_HANDLE handle_ = nullptr;
};

}  // namespace

Sha256Digest sha256(std::initializer_list<std::string_view> pieces) {
    Hash hash;
    for (std::string_view piece : pieces) hash.add(piece);
    return hash.finish();
}

}  // namespace platform
