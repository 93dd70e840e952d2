// The one error type of the toolchain. Every stage stops at its first failure and
// throws an Error carrying the exact Portuguese (or platform) text; the command layer
// is the only place that prints it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace support {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : std::runtime_error(text) {}
    std::string_view text() const noexcept { return what(); }
};

// Rethrows the error currently being handled with `prefix` put in front of its text,
// the way the error chain adds a file path ("%s:%w") or a context ("linha %d: %w").
[[noreturn]] inline void rethrowWithPrefix(std::string_view prefix, const Error& cause) {
    std::string text(prefix);
    text += cause.text();
    throw Error(text);
}

}  // namespace support
