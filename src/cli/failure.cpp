/*
 * Implements fail. Standard output is flushed first so earlier output comes before the message.
 * The message goes to standard error in one write, unless the error being handled is
 * compiler::GoCompileErrors.
 */
#include "cli/failure.h"

#include <cstdio>
#include <exception>
#include <string>

#include "gogen/gotool.h"

namespace cli {
namespace {

// The current exception is rethrown only to test its type. Outside a handler there is none, and
// the answer is false.
bool handlingGoCompileErrors() {
    const std::exception_ptr handled = std::current_exception();
    if (!handled) return false;
    try {
        std::rethrow_exception(handled);
    } catch (const compiler::GoCompileErrors&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

int fail(std::string_view text) {
    std::fflush(stdout);
    if (handlingGoCompileErrors()) return 1;
    std::string line = "Velora: ";
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return 1;
}

}  // namespace cli
