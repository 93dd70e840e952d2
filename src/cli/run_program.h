// Starting a helper program with the console's own streams.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Starts `program` (looked up through PATH) with `args` and the program's own standard
// streams, in `workDir` (the current folder when empty), and waits for it. Throws the
// start error, or "exit status N".
void run(const std::string& program, const std::vector<std::string>& args, const std::string& workDir = "");

}  // namespace cli
