// How every command ends on an error.
#pragma once

#include <string_view>

namespace cli {

// Writes "Velora: <text>" and a line break to standard error and returns the exit status 1.
// Called while the error that ends the command is being handled: when that error is
// compiler::GoCompileErrors, go's messages on standard error say it all and nothing is
// written.
int fail(std::string_view text);

}  // namespace cli
