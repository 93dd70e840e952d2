// Random parts of fresh file names.
#pragma once

#include <string>

namespace platform {

// Eight random letters and digits, from the system's random source.
std::string randomName();

}  // namespace platform
