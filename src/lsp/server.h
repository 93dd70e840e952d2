// The language server's state machine: the lifecycle (initialize, shutdown, exit),
// the document notifications, and the requests, answered in the order they came.
// Messages are queued as they arrive so that a cancellation can reach a request
// still waiting, and so that analyses wait until the editor pauses.
#pragma once

#include <deque>
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "lsp/framing.h"
#include "lsp/workspace.h"

namespace lsp {

class Server {
public:
    // `send` writes one message body (framing is the caller's).
    explicit Server(std::function<void(const std::string&)> send);

    // Takes one frame off the wire.
    void enqueue(Frame frame);
    bool hasQueued() const noexcept { return !queue_.empty(); }
    std::size_t queued() const noexcept { return queue_.size(); }
    // Handles the oldest queued message.
    void processNext();
    // Nothing waits: analyses of changed projects are made and their diagnostics sent.
    void idle();

    bool exited() const noexcept { return exited_; }
    // The status to end with: after exit, 0 when shutdown came first; at the end of
    // the input without exit, the same rule.
    int exitStatus() const noexcept { return shutdown_ ? 0 : 1; }

private:
    struct Incoming {
        bool fault = false;  // a framing fault or JSON that does not parse
        std::string faultText;
        nlohmann::json message;
    };

    void handle(const nlohmann::json& message);
    void handleRequest(const nlohmann::json& id, const std::string& method, const nlohmann::json& params);
    void handleNotification(const std::string& method, const nlohmann::json& params);
    nlohmann::json initialize(const nlohmann::json& params);
    void didOpen(const nlohmann::json& params);
    void didChange(const nlohmann::json& params);
    void didSave(const nlohmann::json& params);
    void didClose(const nlohmann::json& params);
    void send(const nlohmann::json& message);
    void sendNotifications(std::vector<Notification>& notifications);

    std::function<void(const std::string&)> send_;
    std::deque<Incoming> queue_;
    std::set<std::string> cancelled_;  // ids (as JSON text) of queued requests to refuse
    Workspace workspace_;
    bool initialized_ = false;
    bool shutdown_ = false;
    bool exited_ = false;
};

// Serves the protocol on standard input and output until exit or the end of the
// input; returns the exit status.
int serveStandardStreams();

}  // namespace lsp
