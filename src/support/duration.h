// Duration text as Go's time.Duration.String prints it (850ms, 1.25s, 1m2.5s, 0s).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace support {

std::string formatDuration(std::int64_t nanoseconds);

// The elapsed time rounded to the nearest millisecond, as the test runner shows it.
std::string formatElapsedMillis(std::chrono::nanoseconds elapsed);

}  // namespace support
