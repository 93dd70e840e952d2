#include "platform/bounded_http_server.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/http_socket.h"  // before httplib: winsock2.h ahead of windows.h

#include <httplib.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// One connection's socket as httplib reads and writes it. A read fails once the current
// request's deadline or byte budget is spent, however the client paces its bytes: a
// client that trickles its header a line at a time is cut off like one that sends nothing.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(socket_t sock, const HttpLimits& limits, const std::atomic<socket_t>& listener)
        : sock_(sock), limits_(limits), listener_(listener) {}

    // Starts reading a request that must have arrived by `deadline`.
    void beginRequest(Clock::time_point deadline) {
        deadline_ = deadline;
        budget_ = limits_.requestBytes;
    }
    // Whether a read failed because the request's deadline or budget was spent.
    bool cutOff() const { return cutOff_; }
    // Waits up to `idle` for the next request to begin.
    bool awaitRequest(Clock::duration idle) const { return buffered() || waitFor(POLLIN, Clock::now() + idle); }

    bool is_readable() const override { return buffered() || waitFor(POLLIN, deadline_); }
    bool is_writable() const override { return waitFor(POLLOUT, Clock::now() + limits_.write); }

    ssize_t read(char* out, size_t size) override {
        if (budget_ == 0 || (!buffered() && !waitFor(POLLIN, deadline_))) {
            cutOff_ = true;
            return -1;
        }
        if (!buffered()) {
            const ssize_t got = http_socket::receive(sock_, buffer_, sizeof buffer_);
            if (got <= 0) return got;
            begin_ = 0;
            end_ = static_cast<size_t>(got);
        }
        const size_t count = std::min({size, end_ - begin_, budget_});
        std::memcpy(out, buffer_ + begin_, count);
        begin_ += count;
        budget_ -= count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* data, size_t size) override {
        return is_writable() ? http_socket::send(sock_, data, size) : -1;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        http_socket::endpoint(sock_, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        http_socket::endpoint(sock_, false, ip, port);
    }
    socket_t socket() const override { return sock_; }

private:
    bool buffered() const { return begin_ < end_; }

    // Waits until the socket is ready for `events`; false when the deadline passes first
    // or the server stops, which it notices within a tenth of a second.
    bool waitFor(short events, Clock::time_point deadline) const {
        while (listener_ != INVALID_SOCKET) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            const int result = http_socket::wait(sock_, events, static_cast<int>(std::min<decltype(left)>(left, 100)));
            if (result > 0) return true;
            if (result < 0) return false;
        }
        return false;
    }

    socket_t sock_;
    const HttpLimits& limits_;
    const std::atomic<socket_t>& listener_;
    Clock::time_point deadline_{};
    size_t budget_ = 0;
    bool cutOff_ = false;
    char buffer_[4096];
    size_t begin_ = 0;
    size_t end_ = 0;
};

// Runs each connection on a thread of its own, at most `limit` at once. The accept loop
// calls enqueue, which waits for a free place, so further clients wait in the listen queue.
class ThreadPerConnection final : public httplib::TaskQueue {
public:
    explicit ThreadPerConnection(int limit) : limit_(limit) {}

    void enqueue(std::function<void()> connection) override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return running_ < limit_; });
        joinFinished();
        const auto self = threads_.emplace(threads_.end());
        try {
            *self = std::thread([this, self, connection] {
                connection();
                const std::lock_guard done(mutex_);
                finished_.push_back(self);
                --running_;
                changed_.notify_all();
            });
            ++running_;
        } catch (const std::system_error&) {
            // The system has no thread to spare: serve the connection on this one.
            threads_.erase(self);
            lock.unlock();
            connection();
        }
    }

    void shutdown() override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return running_ == 0; });
        joinFinished();
    }

private:
    // With the mutex held, so every finished thread is past its last use of this queue.
    void joinFinished() {
        for (const auto& thread : finished_) {
            thread->join();
            threads_.erase(thread);
        }
        finished_.clear();
    }

    const int limit_;
    int running_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<std::thread> threads_;
    std::vector<std::list<std::thread>::iterator> finished_;
};

class BoundedServer final : public httplib::Server {
public:
    explicit BoundedServer(const HttpLimits& limits) : limits_(limits) {
        new_task_queue = [this] {
            // The library listens with room for only 5 connections not yet accepted; in a
            // burst of clients the system drops further ones, which then try again only
            // after a second or more. Listening again makes the room as large as allowed.
            ::listen(svr_sock_, SOMAXCONN);
            return new ThreadPerConnection(limits_.connections);
        };
        set_write_timeout(limits.write);
        set_payload_max_length(limits.requestBytes);
        // Only advertised in the Keep-Alive header; process_and_close_socket keeps them.
        set_keep_alive_max_count(static_cast<size_t>(limits.requestsPerConnection));
        set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits.idle).count());
    }

private:
    // Serves requests until the client closes the connection or asks to, a request is
    // cut off, the next one does not begin in time, or the connection has had its count.
    bool process_and_close_socket(socket_t sock) override {
        ConnectionStream stream(sock, limits_, svr_sock_);
        stream.beginRequest(Clock::now() + limits_.request);
        bool answered = false;
        for (int count = 1;; ++count) {
            const bool last = count >= limits_.requestsPerConnection;
            bool closed = false;
            answered = process_request(stream, last, closed, nullptr);
            if (!answered || closed || last || stream.cutOff() || !stream.awaitRequest(limits_.idle)) break;
            stream.beginRequest(Clock::now() + limits_.request);
        }
        http_socket::close(sock);
        return answered;
    }

    const HttpLimits limits_;
};

}  // namespace

std::unique_ptr<httplib::Server> newBoundedHttpServer(const HttpLimits& limits) {
    return std::make_unique<BoundedServer>(limits);
}

}  // namespace platform
