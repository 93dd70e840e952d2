#include "setup/fault_point.h"

namespace setup {

void faultPoint(const char*) {}

}  // namespace setup
