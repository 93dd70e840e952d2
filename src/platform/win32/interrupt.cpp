// Console control events on Windows. Ctrl+C and Ctrl+Break reach every process of the
// console, so a child started on ours receives its own and ends; this program only
// records the request, waits for the child, and ends through its error path, which
// removes its temporary folders. A close, logoff or shutdown ends the process as soon
// as the handler returns, so the handler holds it until that path has run (the
// system allows a few seconds).
#include "platform/interrupt.h"

#include <windows.h>

#include <atomic>

#include "support/error.h"

namespace platform {
namespace {

// The request, by Go's names of the signals it stands for.
enum Request : int { None = 0, Interrupt = 1, Terminate = 2 };

std::atomic<int> requested{None};

BOOL WINAPI onControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            requested = Interrupt;
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            requested = Terminate;
            // Returning ends the process at once; the main thread ends it itself.
            ::Sleep(INFINITE);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void installInterruptHandlers() { ::SetConsoleCtrlHandler(onControl, TRUE); }

void throwIfInterrupted() {
    switch (requested.load()) {
        case Interrupt:
            throw support::Error("signal: interrupt");
        case Terminate:
            throw support::Error("signal: terminated");
        default:
            return;
    }
}

bool interruptRequested() noexcept { return requested != None; }

// The child shares the console and receives the events itself; nothing to pass on.
void setWaitedChild(int) noexcept {}

}  // namespace platform
