/*
 * Formats a broken-down local time and its UTC offset as RFC 3339 text.
 */
#include "setup/rfc3339.h"

#include <cstdio>
#include <cstdlib>

namespace setup {

std::string formatRfc3339(const std::tm& local, long offsetSeconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string out = text;
    if (offsetSeconds == 0) return out + "Z";
    // Leftover seconds under a minute are dropped. For example, -10800 gives 180 minutes, written
    // as "-03:00".
    const long minutes = std::labs(offsetSeconds) / 60;
    std::snprintf(text, sizeof text, "%c%02ld:%02ld", offsetSeconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return out + text;
}

}  // namespace setup
