// diagnose: the first error of a project as one JSON diagnostic, or "[]".
#pragma once

#include <string>
#include <vector>

namespace cli {

// Checks the project through the Go translation without calling the Go toolchain.
void diagnoseProject(const std::string& root);

// Prints "[]" or the diagnostic on standard output and returns the exit status.
int diagnoseCommand(const std::vector<std::string>& args);

}  // namespace cli
