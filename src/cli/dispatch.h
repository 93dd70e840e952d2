// The single entry of the console program: one command per process.
#pragma once

#include <string>
#include <vector>

#include "support/version.h"

namespace cli {

// The version is a build setting (support/version.h), so that tests can build an
// older and a newer release of the same sources.
using support::kVersion;
using support::kVersionLine;

// Runs the command named by args[0] (args excludes the program name) and returns
// the exit status. Errors are printed as "Velora: <text>" on standard error.
int dispatch(const std::vector<std::string>& args);

}  // namespace cli
