#include "platform/http_socket.h"  // winsock2.h comes first

#include <algorithm>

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

void close(socket_t sock) {
    ::shutdown(sock, SD_BOTH);
    ::closesocket(sock);
}

}  // namespace platform::http_socket
