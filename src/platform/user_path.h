// The user's persistent PATH setting, as the system keeps it, for the report of doctor.
#pragma once

#include <string>

namespace platform {

// What doctor shows after "PATH persistente do usuario: ". Throws when it cannot be read.
//
// Windows: the output of `reg.exe query HKCU\Environment /v Path` (standard output and
// error together); the start error or "exit status N" when it fails.
//
// Linux, where the setup program persists PATH as the line
// `export PATH="<dir>/bin:$PATH"  # Velora` in ~/.profile: the folders of those lines,
// the last line's first, as the shell puts them on PATH, separated by ":"; or
// "nenhuma linha do Velora em <home>/.profile" when there is none (or no such file).
// Fails with "$HOME is not defined" or the file's read error.
std::string readUserPathSetting();

}  // namespace platform
