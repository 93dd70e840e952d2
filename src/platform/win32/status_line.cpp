#include "platform/status_line.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace platform {

bool stderrIsTerminal() noexcept {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

// A console takes UTF-16, whatever its code page; a file or pipe gets the bytes.
void writeStderr(std::string_view text) noexcept {
    const HANDLE stream = ::GetStdHandle(STD_ERROR_HANDLE);
    if (stream == nullptr || stream == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    if (::GetConsoleMode(stream, &mode)) {
        try {
            std::wstring wide = widen(text);
            std::wstring_view rest = wide;
            while (!rest.empty()) {
                DWORD put = 0;
                if (!::WriteConsoleW(stream, rest.data(), static_cast<DWORD>(rest.size()), &put, nullptr) || put == 0) {
                    return;
                }
                rest.remove_prefix(put);
            }
        } catch (...) {
            // Out of memory: a status line is not worth failing for.
        }
        return;
    }
    while (!text.empty()) {
        DWORD put = 0;
        if (!::WriteFile(stream, text.data(), static_cast<DWORD>(text.size()), &put, nullptr) || put == 0) return;
        text.remove_prefix(put);
    }
}

}  // namespace platform
