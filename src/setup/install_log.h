// The installer log: one line per event, the local time, a blank and the text.
#pragma once

#include <string>

namespace setup {

// Appends a log line; a log that cannot be written never stops the setup program.
void logInstall(const std::string& text);

}  // namespace setup
