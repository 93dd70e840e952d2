/*
 * Runs PowerShell scripts hidden, with the working folder set to %SystemRoot%; powershell waits
 * and turns a non-zero exit into an error carrying the trimmed output, while startPowershell
 * returns at once.
 */
#include "setup/win32/powershell.h"

#include "platform/host.h"
#include "setup/win32/hidden_process.h"
#include "support/error.h"
#include "support/text.h"

namespace setup::win32 {
namespace {

std::vector<std::string> arguments(const std::string& script) {
    // With the Stop preference every script error ends the command with a non-zero exit, which
    // powershell() then reports.
    return {"-NoProfile", "-NonInteractive", "-Command", "$ErrorActionPreference='Stop'; " + script};
}

// powershell.exe of the system, not whatever a PATH entry of the user offers.
std::string program() {
    const std::string root = platform::getEnv("SystemRoot");
    if (root.empty()) return "powershell.exe";
    return root + "\\System32\\WindowsPowerShell\\v1.0\\powershell.exe";
}

}  // namespace

std::string powershell(const std::string& script, const std::vector<std::string>& extraEnv) {
    const HiddenRun run = runHidden(program(), arguments(script), extraEnv, platform::getEnv("SystemRoot"));
    const std::string output(support::trimSpace(run.output));
    if (run.exitCode != 0) throw support::Error("exit status " + std::to_string(run.exitCode) + ": " + output);
    return output;
}

void startPowershell(const std::string& script, const std::vector<std::string>& extraEnv) {
    startHidden(program(), arguments(script), extraEnv, platform::getEnv("SystemRoot"));
}

}  // namespace setup::win32
