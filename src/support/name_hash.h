// A fast hash for identifiers, for the name tables of the checking passes. Names are
// short, so it reads them a word at a time, with overlapping loads for the tail,
// instead of a byte at a time.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace support {

inline std::uint64_t hashName(std::string_view name) noexcept {
    const auto mix = [](std::uint64_t h, std::uint64_t word) {
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 29);
    };
    const auto load = [](const char* at, std::size_t bytes) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, bytes);
        return word;
    };
    const char* at = name.data();
    std::size_t left = name.size();
    std::uint64_t h = 0x243F6A8885A308D3ull ^ left;
    if (left >= 8) {
        for (; left > 8; left -= 8, at += 8) h = mix(h, load(at, 8));
        h = mix(h, load(at + left - 8, 8));
    } else if (left >= 4) {
        h = mix(h, load(at, 4) | load(at + left - 4, 4) << 32);
    } else if (left > 0) {
        h = mix(h, load(at, 1) | load(at + left / 2, 1) << 8 | load(at + left - 1, 1) << 16);
    }
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
}

}  // namespace support
