// A minimal language-server client for the benchmarks (POSIX only): starts
// `velora lsp` with pipes on its standard input and output, writes framed JSON-RPC
// messages and reads the server's, with a time limit on every wait so that a server
// that stops answering ends the benchmark instead of hanging it.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace bench {

class LspClient {
public:
    // Starts `velora lsp` in `workDir`; its standard error stays the benchmark's.
    LspClient(const std::string& velora, const std::string& workDir) {
        int toServer[2];
        int fromServer[2];
        if (pipe(toServer) != 0 || pipe(fromServer) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            dup2(toServer[0], 0);
            dup2(fromServer[1], 1);
            close(toServer[0]);
            close(toServer[1]);
            close(fromServer[0]);
            close(fromServer[1]);
            if (chdir(workDir.c_str()) != 0) _exit(127);
            execl(velora.c_str(), velora.c_str(), "lsp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toServer[0]);
        close(fromServer[1]);
        in_ = toServer[1];
        out_ = fromServer[0];
        // A server that dies must not end the benchmark by SIGPIPE.
        signal(SIGPIPE, SIG_IGN);
    }

    LspClient(const LspClient&) = delete;
    LspClient& operator=(const LspClient&) = delete;

    ~LspClient() {
        if (in_ >= 0) close(in_);
        if (out_ >= 0) close(out_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    pid_t pid() const noexcept { return pid_; }

    void send(const nlohmann::json& message) {
        const std::string body = message.dump();
        const std::string bytes = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(in_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) throw std::runtime_error("the server stopped reading its input");
            done += static_cast<std::size_t>(n);
        }
    }

    void notify(const std::string& method, nlohmann::json params) {
        send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
    }

    // Sends a request and returns its response; notifications that come first go to
    // `onNotification`.
    nlohmann::json request(const std::string& method, nlohmann::json params, double seconds = 30) {
        const int id = ++lastId_;
        send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
        return waitFor([&](const nlohmann::json& m) { return m.contains("id") && m["id"] == id && !m.contains("method"); },
                       seconds);
    }

    // The next message for which `match` holds; the others are handed to onNotification.
    nlohmann::json waitFor(const std::function<bool(const nlohmann::json&)>& match, double seconds = 30) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
        for (;;) {
            nlohmann::json message = read(deadline);
            if (match(message)) return message;
            // A request of the server (registerCapability, workDoneProgress/create) gets
            // an empty result, so that it never waits on us.
            if (message.contains("method") && message.contains("id")) {
                send({{"jsonrpc", "2.0"}, {"id", message["id"]}, {"result", nullptr}});
                continue;
            }
            if (onNotification) onNotification(message);
        }
    }

    // The next textDocument/publishDiagnostics for `uri`.
    nlohmann::json waitForDiagnostics(const std::string& uri, double seconds = 30) {
        return waitFor(
            [&](const nlohmann::json& m) {
                return m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri;
            },
            seconds);
    }

    // shutdown, then exit; the server's exit status (-1 when it had to be killed).
    int stop() {
        request("shutdown", nullptr);
        notify("exit", nullptr);
        close(in_);
        in_ = -1;
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10000);
        }
        return -1;
    }

    // The server's resident memory in KiB, from /proc/<pid>/status.
    long residentKiB() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
        }
        return -1;
    }

    std::function<void(const nlohmann::json&)> onNotification;

private:
    nlohmann::json read(std::chrono::steady_clock::time_point deadline) {
        for (;;) {
            const std::size_t headerEnd = buffer_.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                const std::size_t at = buffer_.find("Content-Length:");
                if (at == std::string::npos || at > headerEnd) throw std::runtime_error("a header without Content-Length");
                const std::size_t length = std::strtoul(buffer_.c_str() + at + 15, nullptr, 10);
                if (buffer_.size() >= headerEnd + 4 + length) {
                    nlohmann::json message = nlohmann::json::parse(buffer_.substr(headerEnd + 4, length));
                    buffer_.erase(0, headerEnd + 4 + length);
                    return message;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) throw std::runtime_error("the server did not answer in time");
            pollfd fd{out_, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[1 << 16];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) throw std::runtime_error("the server closed its output");
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int lastId_ = 0;
    std::string buffer_;
};

}  // namespace bench
