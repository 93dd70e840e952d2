// A transient status line on standard error while a slow step runs: what is running
// and the seconds so far, redrawn in place once a second and erased when the step
// ends. Shown only when standard error is a terminal, so output that goes to a file
// or a pipe stays exactly as it is.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

// Whether standard error is a terminal.
bool stderrIsTerminal() noexcept;

// Writes `text` to standard error as it is, unbuffered; errors are ignored (a status
// line is not worth failing for).
void writeStderr(std::string_view text) noexcept;

// The line drawn after `seconds`: "\r" then "<activity> <seconds> s".
std::string statusText(std::string_view activity, long long seconds);

// What erases a line drawn as `drawn` (a statusText): a carriage return, a space over
// each character (a UTF-8 sequence is one), and a carriage return.
std::string statusErase(std::string_view drawn);

// While alive, and standard error is a terminal, shows `activity` with the elapsed
// seconds from about a second on. A background thread sleeps between redraws; the
// destructor erases the line and joins it, so the line is gone on every way out of
// the scope, an exception included.
class StatusLine {
public:
    explicit StatusLine(std::string activity);
    ~StatusLine();
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

private:
    void tick(std::chrono::steady_clock::time_point start);

    const std::string activity_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;  // guarded by mutex_
    std::thread thread_;
};

}  // namespace platform
