// Unicode classes and case mapping. The tables in unicode_tables.inc are generated
// by tools/unicodegen from Go's unicode and strconv packages; lookups take a table
// path for Latin-1 and a binary search over sorted ranges for everything else.
#include "support/unicode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "support/utf8.h"

namespace support {
namespace {

struct RuneRange {
    char32_t lo;
    char32_t hi;
};

// Maps r in [lo, hi] to r + evenDelta when r - lo is even, else to r + oddDelta.
struct CaseRun {
    char32_t lo;
    char32_t hi;
    std::int32_t evenDelta;
    std::int32_t oddDelta;
};

#include "support/unicode_tables.inc"

template <std::size_t N>
bool inRanges(const RuneRange (&table)[N], char32_t r) noexcept {
    // Finds the first range whose upper end is not below r.
    std::size_t lo = 0, hi = N;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (table[mid].hi < r) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo < N && table[lo].lo <= r;
}

template <std::size_t N>
char32_t applyRuns(const CaseRun (&table)[N], char32_t r) noexcept {
    std::size_t lo = 0, hi = N;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (table[mid].hi < r) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    if (lo == N || table[lo].lo > r) return r;
    const CaseRun& run = table[lo];
    const std::int32_t delta = ((r - run.lo) & 1u) != 0 ? run.oddDelta : run.evenDelta;
    return static_cast<char32_t>(static_cast<std::int32_t>(r) + delta);
}

enum : std::uint8_t {
    kLetter = 1,
    kDigit = 2,
    kSpace = 4,
    kPrint = 8,
};

// Class bits of the first 256 code points, derived from the same tables.
template <std::size_t N>
constexpr void markLatin1(std::array<std::uint8_t, 256>& bits, const RuneRange (&table)[N],
                          std::uint8_t bit) {
    for (const RuneRange& range : table) {
        for (char32_t r = range.lo; r <= range.hi && r < 256; ++r) {
            bits[r] = static_cast<std::uint8_t>(bits[r] | bit);
        }
    }
}

constexpr std::array<std::uint8_t, 256> makeLatin1() {
    std::array<std::uint8_t, 256> bits{};
    markLatin1(bits, kLetterRanges, kLetter);
    markLatin1(bits, kDigitRanges, kDigit);
    markLatin1(bits, kSpaceRanges, kSpace);
    markLatin1(bits, kPrintRanges, kPrint);
    return bits;
}

constexpr std::array<std::uint8_t, 256> kLatin1 = makeLatin1();

}  // namespace

bool isLetter(char32_t r) noexcept {
    if (r < 256) return (kLatin1[r] & kLetter) != 0;
    return inRanges(kLetterRanges, r);
}

bool isDecimalDigit(char32_t r) noexcept {
    if (r < 256) return (kLatin1[r] & kDigit) != 0;
    return inRanges(kDigitRanges, r);
}

bool isSpace(char32_t r) noexcept {
    if (r < 256) return (kLatin1[r] & kSpace) != 0;
    return inRanges(kSpaceRanges, r);
}

bool isPrint(char32_t r) noexcept {
    if (r < 256) return (kLatin1[r] & kPrint) != 0;
    return inRanges(kPrintRanges, r);
}

bool isIdentifierStart(char32_t r) noexcept { return r == '_' || isLetter(r); }

bool isIdentifierPart(char32_t r) noexcept { return isIdentifierStart(r) || isDecimalDigit(r); }

std::size_t identifierLength(std::string_view text) noexcept {
    std::size_t end = 0;
    while (end < text.size()) {
        const auto [r, width] = decodeRune(text, end);
        if (end == 0 ? !isIdentifierStart(r) : !isIdentifierPart(r)) break;
        end += static_cast<std::size_t>(width);
    }
    return end;
}

char32_t toUpper(char32_t r) noexcept {
    if (r < 0x80) return (r >= 'a' && r <= 'z') ? r - 32 : r;
    return applyRuns(kUpperRuns, r);
}

char32_t simpleFold(char32_t r) noexcept {
    return applyRuns(kFoldRuns, r);
}

bool equalFold(std::string_view s, std::string_view t) noexcept {
    // ASCII prefix: equal bytes or an upper/lower pair of ASCII letters.
    std::size_t i = 0;
    const std::size_t n = s.size() < t.size() ? s.size() : t.size();
    for (; i < n; ++i) {
        unsigned char sr = static_cast<unsigned char>(s[i]);
        unsigned char tr = static_cast<unsigned char>(t[i]);
        if ((sr | tr) >= 0x80) break;
        if (sr == tr) continue;
        if (tr < sr) std::swap(sr, tr);
        if (sr >= 'A' && sr <= 'Z' && tr == sr + 'a' - 'A') continue;
        return false;
    }
    if (i == n) return s.size() == t.size();

    // General case, character by character; invalid bytes read as U+FFFD.
    std::size_t si = i, ti = i;
    while (si < s.size()) {
        if (ti >= t.size()) return false;
        const DecodedRune ds = decodeRune(s, si);
        const DecodedRune dt = decodeRune(t, ti);
        si += static_cast<std::size_t>(ds.width);
        ti += static_cast<std::size_t>(dt.width);
        char32_t sr = ds.rune, tr = dt.rune;
        if (sr == tr) continue;
        if (tr < sr) std::swap(sr, tr);
        if (tr < 0x80) {
            if (sr >= 'A' && sr <= 'Z' && tr == sr + 'a' - 'A') continue;
            return false;
        }
        // Walk the folding orbit of sr upwards, looking for tr.
        char32_t r = simpleFold(sr);
        while (r != sr && r < tr) r = simpleFold(r);
        if (r == tr) continue;
        return false;
    }
    return ti == t.size();
}

}  // namespace support
