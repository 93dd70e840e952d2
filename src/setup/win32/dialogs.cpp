// Message boxes on Windows.
#include <windows.h>

#include "platform/win32/wide.h"
#include "setup/host.h"

namespace setup::host {

int message(const std::string& title, const std::string& text, unsigned style) {
    // Without an owner window the box could open behind others: bring it to the front
    // and keep it on top (MB_SETFOREGROUND | MB_TOPMOST).
    return ::MessageBoxW(nullptr, platform::widen(text).c_str(), platform::widen(title).c_str(), style | 0x50000u);
}

}  // namespace setup::host
