// Ctrl+C and termination requests. Ending the program at once would leave its
// temporary folders behind; instead the request is passed on to the child process
// being waited for, and the program ends through its ordinary error path, which
// removes them.
#pragma once

namespace platform {

// Installs the handlers for interrupt, termination and hang-up requests.
void installInterruptHandlers();

// Throws support::Error("signal: interrupt") (or "terminated", "hangup") once a
// request has arrived; called before any new child process is started.
void throwIfInterrupted();

// Whether a request has arrived.
bool interruptRequested() noexcept;

// The child process being waited for (0 when none), to which requests are passed on.
void setWaitedChild(int pid) noexcept;

}  // namespace platform
