#include "platform/static_server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/file_below.h"
#include "platform/interrupt.h"
#include "support/error.h"
#include "support/files.h"
#include "support/path_rules.h"
#include "support/text.h"

namespace platform {

std::string contentTypeFor(const std::string& fileName) {
    static const std::pair<std::string_view, std::string_view> types[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},   {".wasm", "application/wasm"},
        {".json", "application/json"},         {".svg", "image/svg+xml"},
        {".png", "image/png"},                 {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},               {".gif", "image/gif"},
        {".ico", "image/x-icon"},              {".txt", "text/plain; charset=utf-8"},
        {".webp", "image/webp"},               {".woff2", "font/woff2"},
    };
    for (const auto& [extension, type] : types) {
        if (support::hasSuffix(fileName, extension)) return std::string(type);
    }
    return "application/octet-stream";
}

namespace {

// Names starting with "." are hidden, as in the library's web server: ".env",
// ".git/config" and the like are the project's secrets, not its pages. The rule also
// covers "." and "..".
bool hidden(std::string_view name) { return !name.empty() && name[0] == '.'; }

// `target` below `base` as '/'-separated names; empty when it is not below.
std::string relativeBelow(const std::string& base, const std::string& target) {
    if (base.empty() || !support::hasPrefix(target, base + support::pathSeparator())) return "";
    std::string relative = target.substr(base.size() + 1);
    std::replace(relative.begin(), relative.end(), support::pathSeparator(), '/');
    return relative;
}

}  // namespace

std::string resolveStaticPath(const std::string& folder, const std::string& path) {
    // Every segment must be an ordinary, visible name: no hidden name (nor "." and
    // ".."), backslash or NUL, so the joined path stays lexically below the folder; on
    // Windows no ":" either, which would name a drive or a second data stream of a file.
    const bool windowsNames = support::pathSeparator() == '\\';
    std::string joined = folder;
    for (std::string_view segment : support::split(path, '/')) {
        if (segment.empty()) continue;
        if (hidden(segment) || segment.find('\\') != std::string_view::npos ||
            segment.find('\0') != std::string_view::npos || (windowsNames && segment.find(':') != std::string_view::npos)) {
            return "";
        }
        joined += support::pathSeparator();
        joined += segment;
    }
    if (support::isDirectory(joined)) joined = support::joinPath(joined, "index.html");
    // Links are followed, but what they lead to must still be a visible file below
    // the folder: a link is no way around the rules for the request path.
    const std::string target = support::realPath(joined);
    const std::string relative = relativeBelow(support::realPath(folder), target);
    if (relative.empty()) return "";
    for (std::string_view name : support::split(relative, '/')) {
        if (hidden(name)) return "";
    }
    return support::isRegularFile(target) ? target : "";
}

struct StaticServer::impl {
    std::string folder;
    std::unique_ptr<httplib::Server> server;
    std::atomic<bool> running{false};
};

StaticServer::StaticServer(const std::string& folder, const HttpLimits& limits) : impl_(std::make_unique<impl>()) {
    impl_->folder = folder;
    impl_->server = newBoundedHttpServer(limits);
    auto serveFile = [this](const httplib::Request& request, httplib::Response& response) {
        const std::string file = resolveStaticPath(impl_->folder, request.path);
        response.set_header("X-Content-Type-Options", "nosniff");
        // The file is read from the folder down without following links: one swapped
        // in after the path was resolved cannot lead the read out of the folder.
        // Unreadable reads as absent.
        std::optional<std::string> content;
        if (!file.empty()) {
            const std::string base = support::realPath(impl_->folder);
            const std::string relative = relativeBelow(base, file);
            if (!relative.empty()) content = readFileBelow(base, relative);
        }
        if (!content) {
            response.status = 404;
            response.set_content("404 page not found\n", "text/plain; charset=utf-8");
            return;
        }
        response.status = 200;
        response.set_content(*content, contentTypeFor(file).c_str());
    };
    impl_->server->Get(".*", serveFile);
    // Address reuse after a restart, but never a port shared with another server,
    // which the library's default options would allow.
    impl_->server->set_socket_options([](socket_t sock) {
        int yes = 1;
#if defined(_WIN32)
        // There SO_REUSEADDR would let another program bind the same port; exclusive
        // use is the way to keep the port to this server.
        ::setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
#else
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
    });
}

StaticServer::~StaticServer() { stop(); }

int StaticServer::bind(const std::string& host, int port) {
    const int bound = port == 0 ? impl_->server->bind_to_any_port(host.c_str())
                                : (impl_->server->bind_to_port(host.c_str(), port) ? port : -1);
    if (bound < 0) {
        const std::string reason = support::errnoText(support::lastErrorCode());
        throw support::Error("listen tcp " + host + ":" + std::to_string(port) + ": bind: " + reason);
    }
    return bound;
}

void StaticServer::serve() {
    impl_->running = true;
    // Interrupt requests only set a flag; this watcher turns them into a stop.
    std::thread watcher([this] {
        while (impl_->running) {
            if (interruptRequested()) {
                impl_->server->stop();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    impl_->server->listen_after_bind();
    impl_->running = false;
    watcher.join();
    throwIfInterrupted();
}

void StaticServer::stop() {
    impl_->running = false;
    impl_->server->stop();
}

}  // namespace platform
