// The program file a child process runs, found as Go's os/exec finds it on Windows.
#pragma once

#include <string>

namespace platform {

// The file to run for `program`. A name without ":", "\" or "/" is searched in the
// current folder and then through PATH, with each extension of PATHEXT; a match in the
// current folder, or through a relative PATH entry, is refused unless PATH leads to the
// same file first (it could be a planted program). A path is taken as it is when its
// extension is one PATHEXT lists, else with the first extension that names a file; a
// relative path is joined to `workDir` when that is not empty, since the child starts
// there. Throws support::Error in Go's words: exec: "go": executable file not found
// in %PATH%.
std::string resolveProgram(const std::string& program, const std::string& workDir);

}  // namespace platform
