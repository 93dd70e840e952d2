/*
 * Checks that setup::formatRfc3339 prints a broken-down local time with its UTC offset given in
 * seconds. An offset of zero prints Z. Any other offset prints a sign and hours:minutes, so
 * -(9*3600+30*60) gives -09:30.
 */
#include <gtest/gtest.h>

#include "setup/rfc3339.h"

namespace {

TEST(SetupRfc3339, LocalTimeWithItsOffset) {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    // tm_mon counts from 0, so 11 is December, the "-12-" in each expected text.
    local.tm_mon = 11;
    local.tm_mday = 13;
    local.tm_hour = 1;
    local.tm_min = 17;
    local.tm_sec = 31;
    const std::pair<long, const char*> cases[] = {
        {-3 * 3600, "2026-12-13T01:17:31-03:00"},
        {0, "2026-12-13T01:17:31Z"},
        {5 * 3600 + 45 * 60, "2026-12-13T01:17:31+05:45"},
        {-(9 * 3600 + 30 * 60), "2026-12-13T01:17:31-09:30"},
    };
    for (const auto& [offset, expected] : cases) EXPECT_EQ(setup::formatRfc3339(local, offset), expected);
}

}  // namespace
