// Standard input read as raw bytes, for a program that serves a protocol over it
// (the language server): reads that return what is there, and a look that tells
// whether a read would wait.
#pragma once

#include <cstddef>

namespace platform {

// Reads at most `size` bytes of standard input into `buffer`, waiting until some are
// there; 0 at the end of the input (a read error counts as the end).
std::size_t readStandardInput(char* buffer, std::size_t size) noexcept;

// True when a read of standard input would return at once: bytes are waiting or the
// input has ended. False when it would wait, or when that cannot be told.
bool standardInputReady() noexcept;

}  // namespace platform
