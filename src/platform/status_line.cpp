#include "platform/status_line.h"

#include <system_error>
#include <utility>

namespace platform {

std::string statusText(std::string_view activity, long long seconds) {
    return "\r" + std::string(activity) + " " + std::to_string(seconds) + " s";
}

std::string statusErase(std::string_view drawn) {
    std::size_t columns = 0;
    for (const char c : drawn) {
        // Continuation bytes of UTF-8 (10xxxxxx) add no column; neither does "\r".
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != '\r') ++columns;
    }
    return "\r" + std::string(columns, ' ') + "\r";
}

StatusLine::StatusLine(std::string activity) : activity_(std::move(activity)) {
    if (!stderrIsTerminal()) return;
    try {
        thread_ = std::thread([this, start = std::chrono::steady_clock::now()] { tick(start); });
    } catch (const std::system_error&) {
        // No thread to spare: the step runs without its line.
    }
}

StatusLine::~StatusLine() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void StatusLine::tick(std::chrono::steady_clock::time_point start) {
    using std::chrono::seconds;
    std::string drawn;
    long long shown = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    // The next whole second after the last one drawn: a late wake-up on a busy machine
    // skips to the current second instead of catching up with quick redraws.
    while (!wake_.wait_until(lock, start + seconds(shown + 1), [this] { return stopping_; })) {
        shown = std::chrono::duration_cast<seconds>(std::chrono::steady_clock::now() - start).count();
        drawn = statusText(activity_, shown);
        writeStderr(drawn);
    }
    if (!drawn.empty()) writeStderr(statusErase(drawn));
}

}  // namespace platform
