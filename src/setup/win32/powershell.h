// PowerShell scripts of the setup program on Windows: the registry and the PATH.
#pragma once

#include <string>
#include <vector>

namespace setup::win32 {

// Runs `script` (after "$ErrorActionPreference='Stop'; ") with powershell.exe
// -NoProfile -NonInteractive -Command, hidden, in %SystemRoot%, with `extraEnv` added
// to the environment. Returns the output without surrounding white space; a failure
// reads "<exit> : <output>" ("exit status 1: ...").
std::string powershell(const std::string& script, const std::vector<std::string>& extraEnv);

// The same command started without waiting for it.
void startPowershell(const std::string& script, const std::vector<std::string>& extraEnv);

}  // namespace setup::win32
