// The installer log: one line per event, the local time, a blank and the text with its
// unprintable characters escaped (log_text.h), so that every event stays one line.
#pragma once

#include <string>

namespace setup {

// Appends a log line; a log that cannot be written never stops the setup program.
void logInstall(const std::string& text);

}  // namespace setup
