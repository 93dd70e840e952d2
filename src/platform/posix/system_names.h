// Go's wording for system error numbers and signals on this host.
#pragma once

#include <string_view>

namespace platform {

// Go's text for errno `code` on Linux; empty when Go's table has no name for it.
std::string_view errnoName(int code) noexcept;

// Go's name of signal `signal` ("interrupt", "killed"); empty when it has none.
std::string_view signalName(int signal) noexcept;

}  // namespace platform
