// The velora console program.
#include <string>
#include <vector>

#include "cli/dispatch.h"
#include "platform/interrupt.h"
#include "platform/large_stack.h"

int main(int argc, char** argv) {
    platform::installInterruptHandlers();
    std::vector<std::string> args(argv + 1, argv + argc);
    return platform::runWithLargeStack([&args] { return cli::dispatch(args); });
}
