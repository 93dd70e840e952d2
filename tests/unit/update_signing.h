// A throw-away update channel key and the documents it signs, for tests.
#pragma once

#include <sodium.h>

#include <cstdint>
#include <string>

#include "cli/update_crypto.h"

namespace testing_support {

class ChannelKey {
public:
    // The same seed gives the same key: one byte is enough to tell keys apart.
    explicit ChannelKey(unsigned char seedByte = 7) {
        if (sodium_init() < 0) return;
        unsigned char seed[crypto_sign_SEEDBYTES];
        for (unsigned char& b : seed) b = seedByte;
        crypto_sign_seed_keypair(publicKey_, secretKey_, seed);
    }
    ~ChannelKey() { sodium_memzero(secretKey_, sizeof secretKey_); }
    ChannelKey(const ChannelKey&) = delete;
    ChannelKey& operator=(const ChannelKey&) = delete;

    std::string publicKey() const { return std::string(reinterpret_cast<const char*>(publicKey_), sizeof publicKey_); }

    std::string sign(const std::string& message) const {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                             message.size(), secretKey_);
        return std::string(reinterpret_cast<const char*>(signature), sizeof signature);
    }

    // The signed manifest of `payload`.
    std::string manifest(const std::string& payload) const {
        return "{\"payload\": \"" + cli::encodeBase64(payload) + "\", \"signature\": \"" +
               cli::encodeBase64(sign(payload)) + "\"}";
    }

private:
    unsigned char publicKey_[crypto_sign_PUBLICKEYBYTES] = {};
    unsigned char secretKey_[crypto_sign_SECRETKEYBYTES] = {};
};

inline std::string hexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// A release document.
inline std::string releaseDocument(const std::string& version, const std::string& url, const std::string& sha256,
                                   std::int64_t size) {
    return "{\"version\": \"" + version + "\", \"url\": \"" + url + "\", \"sha256\": \"" + sha256 +
           "\", \"size\": " + std::to_string(size) + "}";
}

}  // namespace testing_support
