// The environment of a child process on Windows.
#pragma once

#include <string>
#include <vector>

namespace platform {

// This program's environment with `extra` after it ("NAME=value"; later entries win,
// names compared without regard to case), as the block CreateProcessW takes with
// CREATE_UNICODE_ENVIRONMENT: UTF-16 entries, each ended by a NUL, then one more NUL.
std::wstring environmentBlock(const std::vector<std::string>& extra);

}  // namespace platform
