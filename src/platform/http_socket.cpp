// The socket calls that read the same on both hosts (netdb.h and sys/socket.h here,
// ws2tcpip.h on Windows, where socklen_t is an int).
#include "platform/http_socket.h"

#if defined(_WIN32)
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif

#include <cstdlib>

namespace platform::http_socket {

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

}  // namespace platform::http_socket
