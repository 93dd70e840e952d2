// Expected texts come from Go 1.26: time.Duration(d).String() and
// time.Duration(d).Round(time.Millisecond).String().
#include "support/duration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// The two extremes: the magnitude of kMin does not fit in an int64, so its text ends in 808 where
// the text of kMax ends in 807.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// A count of nanoseconds and the exact text expected for it.
struct DurationCase {
    std::int64_t nanoseconds;
    const char* text;
};

// "\xC2\xB5" is U+00B5 MICRO SIGN, which Go writes for microseconds.
const DurationCase kDurations[] = {
    {0, "0s"},
    {1, "1ns"},
    {-1, "-1ns"},
    {999, "999ns"},
    {1000, "1\xC2\xB5s"},
    {1500, "1.5\xC2\xB5s"},
    {-1500, "-1.5\xC2\xB5s"},
    {999999, "999.999\xC2\xB5s"},
    {1000000, "1ms"},
    {12345678, "12.345678ms"},
    {850000000, "850ms"},
    {999999999, "999.999999ms"},
    {1000000000, "1s"},
    {1000000001, "1.000000001s"},
    {1250000000, "1.25s"},
    {2000000000, "2s"},
    {62500000000, "1m2.5s"},
    {-62500000000, "-1m2.5s"},
    {1234567890123, "20m34.567890123s"},
    {3600000000000, "1h0m0s"},
    {3603000000000, "1h0m3s"},
    {7322100000000, "2h2m2.1s"},
    {360000000000000, "100h0m0s"},
    {kMax, "2562047h47m16.854775807s"},
    {kMin, "-2562047h47m16.854775808s"},
};

// The cases cross each change of unit: under 1000 ns in ns, under 1 ms in µs, under 1 s in ms,
// then h, m and s, with zero minutes and zero seconds kept once hours appear (3600000000000 gives
// "1h0m0s").
TEST(FormatDuration, MatchesGoDurationString) {
    for (const DurationCase& c : kDurations) {
        EXPECT_EQ(support::formatDuration(c.nanoseconds), c.text) << c.nanoseconds;
    }
}

// For example, 1234567890 ns rounds to 1235 ms and gives "1.235s"; 59999500000 ns rounds up to 60
// s and gives "1m0s".
const DurationCase kRounded[] = {
    {0, "0s"},
    {1, "0s"},
    {499999, "0s"},
    {500000, "1ms"},  // halves round away from zero
    {1499999, "1ms"},
    {1500000, "2ms"},
    {-499999, "0s"},
    {-500000, "-1ms"},
    {-500001, "-1ms"},
    {850400000, "850ms"},
    {1234567890, "1.235s"},
    {2000499999, "2s"},
    {59999500000, "1m0s"},
    {kMax - 100, "2562047h47m16.854775807s"},  // rounding up would overflow: saturates
    {kMax, "2562047h47m16.854775807s"},
    {kMin, "-2562047h47m16.854775808s"},
};

// The nanosecond count is printed next to any failure.
TEST(FormatElapsedMillis, RoundsToTheNearestMillisecondLikeGo) {
    for (const DurationCase& c : kRounded) {
        EXPECT_EQ(support::formatElapsedMillis(std::chrono::nanoseconds(c.nanoseconds)), c.text)
            << c.nanoseconds;
    }
}

}  // namespace
