// Memory running out must end a command like any other error: one clear message,
// exit status 1 and no temporary folder left behind.
#pragma once

#include <string_view>

namespace platform {

// The message of an exhausted memory, shown after "Velora: ".
inline constexpr std::string_view kOutOfMemory = "memória insuficiente";

// Makes every failed allocation throw std::bad_alloc (the allocator in use would
// otherwise abort), and ends the process with the message and status 1, after
// removing the live temporary folders, where such an exception meets code that
// cannot pass it on.
void installOutOfMemoryHandling();

}  // namespace platform
