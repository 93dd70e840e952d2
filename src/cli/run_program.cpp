#include "cli/run_program.h"

#include <cstdio>

#include "platform/process.h"

namespace cli {

void run(const std::string& program, const std::vector<std::string>& args) {
    std::fflush(stdout);  // keep our own output ahead of the child's
    platform::ProcessSpec spec;
    spec.program = program;
    spec.args = args;
    platform::runChecked(spec);
}

}  // namespace cli
