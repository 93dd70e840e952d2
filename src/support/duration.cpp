// Duration text as Go's time.Duration.String writes it, built from the right end
// of a fixed buffer: "0s", "1ns", "1.5µs", "850ms", "1.25s", "1m2.5s", "1h0m3s".
#include "support/duration.h"

#include <cstdint>
#include <limits>

namespace support {
namespace {

constexpr std::uint64_t kMicrosecond = 1000;
constexpr std::uint64_t kMillisecond = 1000 * kMicrosecond;
constexpr std::uint64_t kSecond = 1000 * kMillisecond;

// Writes the fraction v / 10^prec (".12345", trailing zeros and a bare point
// omitted) to the left of `w` and returns the new start; v keeps the integer part.
std::size_t fmtFrac(char* buf, std::size_t w, std::uint64_t& v, int prec) {
    bool print = false;
    for (int i = 0; i < prec; ++i) {
        const auto digit = static_cast<char>(v % 10);
        print = print || digit != 0;
        if (print) buf[--w] = static_cast<char>('0' + digit);
        v /= 10;
    }
    if (print) buf[--w] = '.';
    return w;
}

std::size_t fmtInt(char* buf, std::size_t w, std::uint64_t v) {
    if (v == 0) {
        buf[--w] = '0';
        return w;
    }
    while (v > 0) {
        buf[--w] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    return w;
}

}  // namespace

std::string formatDuration(std::int64_t nanoseconds) {
    char buf[32];
    std::size_t w = sizeof buf;
    const bool negative = nanoseconds < 0;
    std::uint64_t u = static_cast<std::uint64_t>(nanoseconds);
    if (negative) u = 0 - u;  // also right for the most negative value

    if (u < kSecond) {
        // Below one second the unit shrinks: ms, µs (U+00B5, as Go writes it) or ns.
        int prec;
        buf[--w] = 's';
        if (u == 0) {
            buf[--w] = '0';
            return std::string(buf + w, sizeof buf - w);
        } else if (u < kMicrosecond) {
            prec = 0;
            buf[--w] = 'n';
        } else if (u < kMillisecond) {
            prec = 3;
            buf[--w] = '\xB5';
            buf[--w] = '\xC2';
        } else {
            prec = 6;
            buf[--w] = 'm';
        }
        w = fmtFrac(buf, w, u, prec);
        w = fmtInt(buf, w, u);
    } else {
        buf[--w] = 's';
        w = fmtFrac(buf, w, u, 9);
        w = fmtInt(buf, w, u % 60);  // seconds
        u /= 60;
        if (u > 0) {
            buf[--w] = 'm';
            w = fmtInt(buf, w, u % 60);
            u /= 60;
            if (u > 0) {  // hours are the largest unit
                buf[--w] = 'h';
                w = fmtInt(buf, w, u);
            }
        }
    }
    if (negative) buf[--w] = '-';
    return std::string(buf + w, sizeof buf - w);
}

std::string formatElapsedMillis(std::chrono::nanoseconds elapsed) {
    // Duration.Round(time.Millisecond): halves round away from zero, and a result
    // that would overflow saturates at the int64 limits.
    constexpr std::int64_t m = static_cast<std::int64_t>(kMillisecond);
    const std::int64_t d = elapsed.count();
    std::int64_t r = d % m;
    std::int64_t rounded;
    if (d < 0) {
        r = -r;
        if (static_cast<std::uint64_t>(r) * 2 < static_cast<std::uint64_t>(m)) {
            rounded = d + r;
        } else if (d >= std::numeric_limits<std::int64_t>::min() + (m - r)) {
            rounded = d - m + r;
        } else {
            rounded = std::numeric_limits<std::int64_t>::min();
        }
    } else if (static_cast<std::uint64_t>(r) * 2 < static_cast<std::uint64_t>(m)) {
        rounded = d - r;
    } else if (d <= std::numeric_limits<std::int64_t>::max() - (m - r)) {
        rounded = d + m - r;
    } else {
        rounded = std::numeric_limits<std::int64_t>::max();
    }
    return formatDuration(rounded);
}

}  // namespace support
