// The single entry of the console program: one command per process.
#pragma once

#include <string>
#include <vector>

namespace cli {

// The version is a build setting (VELORA_VERSION in CMake), so that tests can build an
// older and a newer release of the same sources.
#ifndef VELORA_VERSION
#define VELORA_VERSION "6.5.0-alpha"
#endif
inline constexpr const char* kVersion = VELORA_VERSION;
inline constexpr const char* kVersionLine = "Velora " VELORA_VERSION;

// Runs the command named by args[0] (args excludes the program name) and returns
// the exit status. Errors are printed as "Velora: <text>" on standard error.
int dispatch(const std::vector<std::string>& args);

}  // namespace cli
