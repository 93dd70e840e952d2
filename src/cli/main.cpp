// The velora console program.
#include <cstddef>
#include <string>
#include <vector>

#include "cli/dispatch.h"
#include "platform/arguments.h"
#include "platform/console.h"
#include "platform/interrupt.h"
#include "platform/large_stack.h"
#include "platform/out_of_memory.h"
#include "syntax/parser.h"

namespace {

// The stack one level of nesting may take in the deepest pass, in the largest frames
// (a sanitizer build's): a tree is up to three times as deep as the nesting it was
// parsed with.
constexpr std::size_t kStackBytesPerLevel = std::size_t{128} << 10;

}  // namespace

int main(int argc, char** argv) {
    platform::setUpConsole();
    platform::installInterruptHandlers();
    platform::installOutOfMemoryHandling();
    const std::vector<std::string> args = platform::commandLineArguments(argc, argv);
    const std::size_t wanted = std::size_t{compiler::kMaxNesting} * kStackBytesPerLevel;
    return platform::runWithLargeStack(wanted, [&args](std::size_t granted) {
        // Where less stack was granted, programs may nest only as deep as it holds.
        compiler::setNestingLimit(static_cast<int>(granted / kStackBytesPerLevel));
        return cli::dispatch(args);
    });
}
