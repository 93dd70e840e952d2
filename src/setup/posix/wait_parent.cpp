// Waiting for the console program that handed over to the setup program.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "setup/host.h"
#include "support/error.h"

namespace setup::host {
namespace {

// A process has ended when it no longer exists or is a zombie that nobody reaped yet.
bool ended(long long pid) {
    if (pid > 0x7fffffff) return true;  // no process has such an id
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return false;
    // The state follows the name in parentheses, which may itself hold ") ".
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && (text[close + 2] == 'Z' || text[close + 2] == 'X');
}

}  // namespace

void waitParent(long long pid) {
    // velora hands over by replacing itself with this program: same process, nothing to wait for.
    if (pid <= 0 || pid == processId()) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(15000);
    while (!ended(pid)) {
        if (std::chrono::steady_clock::now() >= deadline) throw support::Error("Feche o compilador antes de continuar");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace setup::host
