// The user's persistent PATH setting, as the system keeps it.
#pragma once

#include <string>

namespace platform {

// The output of `reg.exe query HKCU\Environment /v Path` (standard output and error
// together). Throws the start error or "exit status N" when it cannot be read; on a
// host without the registry tool that is the start error.
std::string readUserPathSetting();

}  // namespace platform
