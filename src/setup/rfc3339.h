// Local time as the log writes it.
#pragma once

#include <ctime>
#include <string>

namespace setup {

// "2026-12-13T01:17:31-03:00": the broken-down local time and its offset east of UTC
// in seconds; "Z" in place of a zero offset, as RFC 3339 writers do.
std::string formatRfc3339(const std::tm& local, long offsetSeconds);

}  // namespace setup
