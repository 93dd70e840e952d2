/*
 * Wraps libsodium's Base64, hexadecimal and Ed25519 routines, and the platform SHA-256, as helpers
 * over strings of raw bytes. Each sodium-backed function calls requireSodium first; sodium_init
 * may be called repeatedly and only a negative result means failure.
 */
#include "cli/update_crypto.h"

#include <sodium.h>

#include "platform/sha256.h"
#include "support/error.h"

namespace cli {
namespace {

const unsigned char* bytesOf(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

void requireSodium() {
    if (sodium_init() < 0) throw support::Error("libsodium: falha na inicialização");
}

}  // namespace

std::string decodeBase64(std::string_view text) {
    requireSodium();
    // An upper bound on the output: 8 characters give room for 6 + 3 = 9 bytes, of which
    // "QUJDREVG" fills 6; the resize below trims to the real length.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    const int result = sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                                         text.size(), "\r\n", &length, &end, sodium_base64_VARIANT_ORIGINAL);
    // Decoding stops at the first character it cannot take and reports it through end, so trailing
    // junk leaves end short of the text's end; that offset is the byte named in the error.
    if (result != 0 || end != text.data() + text.size()) {
        const auto at = end == nullptr ? 0 : end - text.data();
        throw support::Error("illegal base64 data at input byte " + std::to_string(at));
    }
    out.resize(length);
    return out;
}

std::string encodeBase64(std::string_view bytes) {
    requireSodium();
    // The encoded length counts the terminating NUL: 3 bytes give 4 characters plus 1.
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), bytesOf(bytes), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the final NUL
    return out;
}

std::optional<std::string> decodeHex(std::string_view text) {
    requireSodium();
    std::string out(text.size() / 2 + 1, '\0');
    std::size_t length = 0;
    // An odd length or a stop before the end leaves length * 2 short of the text: "abc" decodes 1
    // byte and is refused, while an empty text passes with an empty result.
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                       &length, nullptr) != 0 ||
        length * 2 != text.size()) {
        return std::nullopt;
    }
    out.resize(length);
    return out;
}

std::string sha256Of(std::string_view data) {
    const platform::Sha256Digest digest = platform::sha256({data});
    return std::string(digest.begin(), digest.end());
}

bool verifyEd25519(std::string_view signature, std::string_view message, std::string_view publicKey) {
    requireSodium();
    // Sizes are checked first because the sodium call reads fixed-length buffers through both
    // pointers.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES) return false;
    return crypto_sign_verify_detached(bytesOf(signature), bytesOf(message), message.size(), bytesOf(publicKey)) == 0;
}

}  // namespace cli
