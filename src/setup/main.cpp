// VeloraSetup: installs velora for the current user, or repairs, rolls back or
// uninstalls an installation.
#include <string>
#include <vector>

#include "platform/arguments.h"
#include "setup/entry.h"

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "VeloraSetup";
    return setup::runSetup(program, platform::commandLineArguments(argc, argv));
}
