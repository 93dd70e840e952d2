// Programs started by the setup program on Windows: without a console window, with
// extra environment entries, standard output and error captured together.
#pragma once

#include <string>
#include <vector>

namespace setup::win32 {

struct HiddenRun {
    unsigned long exitCode = 0;
    std::string output;  // standard output and error, as the program wrote them
};

// Runs `program` with `args` in `workDir` (empty: the current folder) and waits for it.
// Throws support::Error when it cannot be started ("exec: <program>: <reason>").
HiddenRun runHidden(const std::string& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& extraEnv, const std::string& workDir);

// Starts `program` the same way without waiting for it; its output goes nowhere.
void startHidden(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& extraEnv, const std::string& workDir);

}  // namespace setup::win32
