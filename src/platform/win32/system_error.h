// Windows error codes in the words users of the toolchain know from Go programs on
// Windows: the system's English message ("The system cannot find the file
// specified."), and "op path: message" for a failed file operation.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The English text of a Windows error code (GetLastError()), without the final line end.
std::string windowsErrorText(unsigned long code);

// Throws support::Error("<op> <path>: <windowsErrorText(code)>").
[[noreturn]] void throwWindowsPathError(std::string_view op, std::string_view path, unsigned long code);

}  // namespace platform
