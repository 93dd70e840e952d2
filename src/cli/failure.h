// How every command ends on an error.
#pragma once

#include <string_view>

namespace cli {

// Writes "Velora: <text>" and a line break to standard error and returns the exit status 1.
int fail(std::string_view text);

}  // namespace cli
