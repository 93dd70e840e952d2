/*
 * Records SIGINT, SIGTERM or SIGHUP in a flag that throwIfInterrupted and interruptRequested read
 * later, and passes the signal on to a child registered with setWaitedChild.
 */
#include "platform/interrupt.h"

#include <signal.h>

#include <string>

#include "platform/posix/system_names.h"
#include "support/error.h"

namespace platform {
namespace {

volatile sig_atomic_t requested = 0;
volatile sig_atomic_t waitedChild = 0;

void onRequest(int signal) {
    requested = signal;
    // Only async-signal-safe work is done here: sig_atomic_t stores and kill; a pid of 0 means no
    // child.
    if (waitedChild > 0) ::kill(static_cast<pid_t>(waitedChild), signal);
}

}  // namespace

void installInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = onRequest;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes interrupted system calls, so a blocking wait must poll the flag to notice
    // a request.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

void throwIfInterrupted() {
    const int signal = requested;
    if (signal != 0) throw support::Error("signal: " + std::string(signalName(signal)));
}

bool interruptRequested() noexcept { return requested != 0; }

void setWaitedChild(int pid) noexcept { waitedChild = pid; }

}  // namespace platform
