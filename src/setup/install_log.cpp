#include "setup/install_log.h"

#include "setup/host.h"
#include "setup/log_text.h"
#include "support/error.h"

namespace setup {

void logInstall(const std::string& text) {
    try {
        host::appendToLog(host::logFile(), host::localTimestamp() + " " + escapeLogText(text) + "\n");
    } catch (const support::Error&) {
        // No place for the log (no home folder): the action goes on without it.
    }
}

}  // namespace setup
