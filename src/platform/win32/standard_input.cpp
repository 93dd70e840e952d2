#include "platform/standard_input.h"

#include <windows.h>

#include <climits>

namespace platform {

std::size_t readStandardInput(char* buffer, std::size_t size) noexcept {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    const DWORD wanted = size > static_cast<std::size_t>(INT_MAX) ? static_cast<DWORD>(INT_MAX) : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!::ReadFile(input, buffer, wanted, &got, nullptr)) return 0;  // a closed pipe ends the input
    return got;
}

// Editors start the server with pipes, whose waiting bytes PeekNamedPipe tells; for
// anything else the answer is "would wait", which only makes the caller do its work
// before reading on.
bool standardInputReady() noexcept {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (::GetFileType(input) != FILE_TYPE_PIPE) return false;
    DWORD available = 0;
    if (!::PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) return true;  // broken: read ends
    return available > 0;
}

}  // namespace platform
