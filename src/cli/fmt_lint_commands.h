// The fmt and lint commands. Each takes the whole argument list (command word first),
// prints its result and throws support::Error on failure.
#pragma once

#include <string>
#include <vector>

namespace cli {

void fmtCommand(const std::vector<std::string>& args);
void lintCommand(const std::vector<std::string>& args);

}  // namespace cli
