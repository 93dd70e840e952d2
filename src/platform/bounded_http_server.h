// An HTTP server (cpp-httplib) that slow or idle clients cannot hold: every request
// must arrive in full within a time limit, idle kept-alive connections close, and each
// connection has its own thread, so clients that hold connections never make another
// client wait for a free worker.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

namespace httplib {
class Server;
}

namespace platform {

struct HttpLimits {
    // The whole request, header and body, must arrive within this time, counted from the
    // accept for a connection's first request and from the first byte for later ones.
    std::chrono::milliseconds request{5000};
    // A kept-alive connection closes when its next request does not start within this time.
    std::chrono::milliseconds idle{5000};
    // Each write of a response must make progress within this time.
    std::chrono::milliseconds write{5000};
    // The most bytes read for one request, header and body together.
    std::size_t requestBytes = 1 << 20;
    int requestsPerConnection = 100;
    // Connections served at once; further ones wait in the listen queue.
    int connections = 1024;
};

// A server to set up with routes, bind and listen like any httplib::Server.
std::unique_ptr<httplib::Server> newBoundedHttpServer(const HttpLimits& limits);

}  // namespace platform
