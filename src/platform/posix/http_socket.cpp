#include "platform/http_socket.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform::http_socket {

long receive(socket_t sock, char* out, std::size_t size) { return ::recv(sock, out, size, 0); }

long send(socket_t sock, const char* data, std::size_t size) { return ::send(sock, data, size, MSG_NOSIGNAL); }

int wait(socket_t sock, short events, int milliseconds) {
    pollfd ready{sock, events, 0};
    const int result = ::poll(&ready, 1, milliseconds);
    if (result > 0) return 1;
    return result == 0 || errno == EINTR ? 0 : -1;
}

void endpoint(socket_t sock, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    const int found = peer ? ::getpeername(sock, raw, &length) : ::getsockname(sock, raw, &length);
    if (found == 0 && ::getnameinfo(raw, length, host, sizeof host, service, sizeof service,
                                    NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

void close(socket_t sock) {
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

}  // namespace platform::http_socket
