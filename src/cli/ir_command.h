// ir: an intermediate form of the project as indented JSON. Without a word the linear
// IR of main.vel; --cfg the flow module; --optimized the flow module after Optimize.
#pragma once

#include <string>
#include <vector>

namespace cli {

// The whole argument list (command word first); throws support::Error on failure.
void irCommand(const std::vector<std::string>& args);

}  // namespace cli
