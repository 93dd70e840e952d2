// The velora console program.
#include <string>
#include <vector>

#include "cli/dispatch.h"
#include "platform/arguments.h"
#include "platform/console.h"
#include "platform/interrupt.h"
#include "platform/large_stack.h"

int main(int argc, char** argv) {
    platform::setUpConsole();
    platform::installInterruptHandlers();
    const std::vector<std::string> args = platform::commandLineArguments(argc, argv);
    return platform::runWithLargeStack([&args] { return cli::dispatch(args); });
}
