// A bound on the time a test may take where a fault would block it forever.
#pragma once

#include <unistd.h>

namespace testing_support {

// Ends the test process (SIGALRM) if the scope is still running after `seconds`, so a
// call that blocks fails the test instead of hanging the suite.
class Watchdog {
public:
    explicit Watchdog(unsigned seconds) { ::alarm(seconds); }
    ~Watchdog() { ::alarm(0); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};

}  // namespace testing_support
