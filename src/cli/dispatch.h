// The single entry of the console program: one command per process.
#pragma once

#include <string>
#include <vector>

namespace cli {

inline constexpr const char* kVersionLine = "Velora 6.5.0-alpha";

// Runs the command named by args[0] (args excludes the program name) and returns
// the exit status. Errors are printed as "Velora: <text>" on standard error.
int dispatch(const std::vector<std::string>& args);

}  // namespace cli
