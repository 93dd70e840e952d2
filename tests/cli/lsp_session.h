// A conversation with a running `velora lsp`: framed messages written to its standard
// input and read from its standard output as they come, every wait bounded.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "lsp/framing.h"

namespace clitest {

// Runs `velora lsp` as a child process joined by two pipes. Messages read while waiting for an
// answer are set aside in kept_, so a later notification() sees them in arrival order. Copying is
// deleted because the object owns the child's pid and both descriptors.
class LspSession {
public:
    // The child gets the read end of `input` as standard input and the write end of `output` as
    // standard output; the parent keeps the other two ends. Standard error is inherited. Throws
    // std::runtime_error if a pipe or the fork fails.
    explicit LspSession(const std::string& workDir) {
        int input[2];
        int output[2];
        if (::pipe(input) != 0 || ::pipe(output) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        // The child closes all four original descriptors after dup2. Otherwise it would hold a
        // write end of its own input and never see end of input when the parent closes in_.
        if (pid_ == 0) {
            ::dup2(input[0], 0);
            ::dup2(output[1], 1);
            ::close(input[0]);
            ::close(input[1]);
            ::close(output[0]);
            ::close(output[1]);
            // Status 127 covers a bad working directory and a failed exec alike. _exit skips the
            // parent's copied atexit handlers and stdio buffers.
            if (::chdir(workDir.c_str()) != 0) ::_exit(127);
            ::execl(VELORA_BIN, VELORA_BIN, "lsp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(output[1]);
        in_ = input[1];
        out_ = output[0];
        ::signal(SIGPIPE, SIG_IGN);
    }
    // Input is closed before the SIGKILL. pid_ is already -1 when wait() has reaped the child, so
    // only a live or unreaped child is killed and waited for.
    ~LspSession() {
        closeInput();
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    LspSession(const LspSession&) = delete;
    LspSession& operator=(const LspSession&) = delete;

    // Loops because write may take fewer bytes than asked. With SIGPIPE ignored, a server that has
    // gone away makes write fail and throw instead of ending the test process.
    void sendRaw(const std::string& bytes) {
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::write(in_, bytes.data() + sent, bytes.size() - sent);
            if (n <= 0) throw std::runtime_error("write to velora lsp failed");
            sent += static_cast<std::size_t>(n);
        }
    }
    void send(const nlohmann::json& message) { sendRaw(lsp::frame(message.dump())); }
    // No id is sent, so nothing waits for a reply.
    void notify(const std::string& method, const nlohmann::json& params) {
        send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
    }
    // Sends a request and waits for its answer; notifications on the way are kept.
    nlohmann::json request(const std::string& method, const nlohmann::json& params) {
        // Pre-increment makes the first id 1, and each request in the session gets a new one.
        const int id = ++lastId_;
        send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
        return answer(id);
    }
    // Blocks message by message, each under next()'s limit. Everything whose id differs, or which
    // has no id, is queued in kept_ in arrival order.
    nlohmann::json answer(const nlohmann::json& id) {
        for (;;) {
            nlohmann::json message = next();
            if (message.contains("id") && message["id"] == id) return message;
            kept_.push_back(std::move(message));
        }
    }
    // The next message that is not an answer to a request: kept ones first.
    nlohmann::json notification() {
        // Kept messages come out first in FIFO order, so they stay ahead of anything read later.
        if (!kept_.empty()) {
            nlohmann::json message = std::move(kept_.front());
            kept_.pop_front();
            return message;
        }
        return next();
    }
    // The next message of any kind, within the time limit.
    nlohmann::json next() {
        // The 20 seconds apply to each call. `left` is recomputed on every pass, so repeated polls
        // never stretch the total.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (reader_.empty()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) throw std::runtime_error("velora lsp did not answer in time");
            pollfd ready{out_, POLLIN, 0};
            // A timeout or an interrupted poll just loops back, and the deadline check above then
            // ends the wait.
            if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
            // One read may hold several frames or part of one. The loop keeps feeding until
            // reader_ has a frame ready.
            char buffer[65536];
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            // A return of 0 is end of file: the server closed its output or exited.
            if (n <= 0) throw std::runtime_error("velora lsp closed its output");
            reader_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        }
        const lsp::Frame frame = reader_.take();
        if (frame.fault) throw std::runtime_error("bad frame from velora lsp: " + frame.text);
        // Throws nlohmann::json::parse_error when the frame's text is not valid JSON.
        return nlohmann::json::parse(frame.text);
    }
    // True when nothing arrives within `milliseconds`.
    bool quietFor(int milliseconds) {
        // Anything already buffered or kept counts as traffic. A poll that reports readiness or
        // fails also returns false.
        if (!reader_.empty() || !kept_.empty()) return false;
        pollfd ready{out_, POLLIN, 0};
        return ::poll(&ready, 1, milliseconds) == 0;
    }
    // Idempotent: setting in_ to -1 keeps the destructor from closing it twice. Closing lets the
    // server see end of input.
    void closeInput() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }
    // The exit status, waiting at most 20 seconds; -1 if it had to be killed.
    int wait() {
        // 2000 polls 10 ms apart come to about 20 seconds. Death by signal maps to 128 plus its
        // number, e.g. SIGKILL gives 137. On timeout pid_ stays set, so the destructor kills and
        // reaps the child.
        for (int i = 0; i < 2000; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            ::usleep(10000);
        }
        return -1;
    }

private:
    // -1 when there is no child or once wait() has reaped it.
    pid_t pid_ = -1;
    // -1 once closed.
    int in_ = -1;
    int out_ = -1;
    int lastId_ = 0;
    lsp::FrameReader reader_;
    // Messages read while waiting for a different id, oldest first.
    std::deque<nlohmann::json> kept_;
};

}  // namespace clitest
