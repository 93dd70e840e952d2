// Test build only: VELORA_SETUP_FAULT names the point where the action fails.
#include <cstdlib>
#include <string>

#include "setup/fault_point.h"
#include "support/error.h"

namespace setup {

void faultPoint(const char* name) {
    const char* chosen = std::getenv("VELORA_SETUP_FAULT");
    if (chosen != nullptr && std::string(chosen) == name) throw support::Error(std::string("falha simulada: ") + name);
}

}  // namespace setup
