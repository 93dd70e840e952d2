#include "platform/http_socket.h"  // winsock2.h and ws2tcpip.h come first, through httplib

#include <algorithm>
#include <cstdlib>

namespace platform::http_socket {

long receive(socket_t sock, char* out, std::size_t size) {
    return ::recv(sock, out, static_cast<int>(std::min<std::size_t>(size, 1 << 30)), 0);
}

// One send takes at most INT_MAX bytes; httplib writes the rest in further calls.
long send(socket_t sock, const char* data, std::size_t size) {
    return ::send(sock, data, static_cast<int>(std::min<std::size_t>(size, 1 << 30)), 0);
}

int wait(socket_t sock, short events, int milliseconds) {
    WSAPOLLFD ready{sock, events, 0};
    const int result = ::WSAPoll(&ready, 1, milliseconds);
    return result > 0 ? 1 : result == 0 ? 0 : -1;
}

void endpoint(socket_t sock, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    int length = sizeof address;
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
    ::shutdown(sock, SD_BOTH);
    ::closesocket(sock);
}

}  // namespace platform::http_socket
