#include "platform/console.h"

namespace platform {

// Terminals take the program's UTF-8 bytes as they are.
void setUpConsole() {}

}  // namespace platform
