// The error text an action throws, for table-driven tests of messages.
#pragma once

#include <functional>
#include <string>

#include "support/error.h"

namespace testing_support {

// The text of the support::Error that `action` throws, or "<no error>".
inline std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const support::Error& e) {
        return std::string(e.text());
    }
    return "<no error>";
}

}  // namespace testing_support
