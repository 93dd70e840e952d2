// A static file server for the built front end. It serves only visible regular files
// below its folder: requests naming "..", a hidden name (starting with ".", as
// /.env or /.git/config), links that lead outside or to a hidden name, or anything
// else outside the folder are answered 404, whatever the request path's encoding,
// as a missing file is. Clients that
// send slowly or hold idle connections are cut off at `limits` and never keep the
// server from answering others.
#pragma once

#include <memory>
#include <string>

#include "platform/bounded_http_server.h"

namespace platform {

class StaticServer {
public:
    explicit StaticServer(const std::string& folder, const HttpLimits& limits = {});
    ~StaticServer();
    StaticServer(const StaticServer&) = delete;
    StaticServer& operator=(const StaticServer&) = delete;

    // Binds host:port (port 0 picks a free one) and returns the port. Throws
    // "listen tcp HOST:PORT: bind: <reason>" when the address cannot be used.
    int bind(const std::string& host, int port);

    // Answers requests until stop() is called or an interrupt request arrives.
    void serve();
    void stop();

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

// The content type served for a file name, by its extension.
std::string contentTypeFor(const std::string& fileName);

// The file below `folder` that the URL path `path` (already percent-decoded) names,
// links resolved, or "" when it names nothing servable there. A folder names its
// index.html.
std::string resolveStaticPath(const std::string& folder, const std::string& path);

}  // namespace platform
