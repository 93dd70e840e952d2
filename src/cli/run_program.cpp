/*
 * Copies the program, arguments and working folder into a ProcessSpec for platform::runChecked and
 * lets its errors propagate unchanged.
 */
#include "cli/run_program.h"

#include "platform/process.h"

namespace cli {

void run(const std::string& program, const std::vector<std::string>& args, const std::string& workDir) {
    platform::ProcessSpec spec;
    spec.program = program;
    spec.args = args;
    spec.workDir = workDir;
    platform::runChecked(spec);
}

}  // namespace cli
