/*
 * Hashes the pieces in order as one stream with 128-bit XXH3, so ("ab","c") equals ("abc"), and
 * returns its 16 canonical big-endian bytes as 32 lowercase hex digits.
 */
#include "support/fast_hash.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace support {

std::string fastHashHex(std::initializer_list<std::string_view> pieces) {
    XXH3_state_t state;
    XXH3_INITSTATE(&state);
    XXH3_128bits_reset(&state);
    for (std::string_view piece : pieces) XXH3_128bits_update(&state, piece.data(), piece.size());
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(&state));
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * sizeof canonical.digest);
    for (const unsigned char byte : canonical.digest) {
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    return out;
}

}  // namespace support
