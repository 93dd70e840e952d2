// Test build only: VELORA_SETUP_FAULT names the point where the action fails, once (the
// restore that follows passes the same points).
#include <cstdlib>
#include <string>

#include "setup/fault_point.h"
#include "support/error.h"

namespace setup {

void faultPoint(const char* name) {
    static bool fired = false;
    const char* chosen = std::getenv("VELORA_SETUP_FAULT");
    if (fired || chosen == nullptr || std::string(chosen) != name) return;
    fired = true;
    throw support::Error(std::string("falha simulada: ") + name);
}

}  // namespace setup
