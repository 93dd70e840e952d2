// The words the program was started with.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The arguments after the program name, in UTF-8. On Windows they are read from the
// UTF-16 command line (argv there is in the console's code page).
std::vector<std::string> commandLineArguments(int argc, char** argv);

}  // namespace platform
