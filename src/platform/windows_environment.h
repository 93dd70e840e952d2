// The environment of a Windows child process, written as a pure function so that it
// can be tested on any host.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace platform {

// `entries` ("NAME=value") as the child's environment block holds them: a later entry
// of a name replaces every earlier one, names compared without regard to case as
// Windows compares them; the block is sorted by upper-cased name, as the system
// expects. Names that begin with "=" (the current folder of each drive, "=C:") are
// kept; entries without "=" are kept as they are, empty ones dropped. Throws
// support::Error("exec: environment variable contains NUL") when one holds a NUL.
std::vector<std::string> windowsEnvironment(std::span<const std::string> entries);

}  // namespace platform
