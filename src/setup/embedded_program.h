// The console program that this setup program installs, carried byte for byte.
#pragma once

#include <string_view>

namespace setup {

std::string_view embeddedProgram();

}  // namespace setup
