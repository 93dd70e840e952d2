// Test build only: VELORA_SETUP_FAULT names the point where the action fails, once (the
// restore that follows passes the same points). "kill:<point>" ends the process there
// at once instead, as a power cut or a kill by the user would, with no clean-up at all.
#include <csignal>
#include <cstdlib>
#include <string>

#include "setup/fault_point.h"
#include "support/error.h"

namespace setup {

void faultPoint(const char* name) {
    static bool fired = false;
    const char* chosen = std::getenv("VELORA_SETUP_FAULT");
    if (fired || chosen == nullptr) return;
    const std::string point = chosen;
    if (point == std::string("kill:") + name) {
#if defined(_WIN32)
        std::_Exit(137);
#else
        std::raise(SIGKILL);
#endif
    }
    if (point != name) return;
    fired = true;
    throw support::Error(std::string("falha simulada: ") + name);
}

}  // namespace setup
