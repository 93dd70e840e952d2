/*
 * Thin POSIX socket calls: receive and send return the system's byte count or -1, and wait gives 1
 * when ready and 0 on timeout or signal.
 */
#include "platform/http_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace platform::http_socket {

long receive(socket_t sock, char* out, std::size_t size) { return ::recv(sock, out, size, 0); }

// MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising SIGPIPE.
long send(socket_t sock, const char* data, std::size_t size) { return ::send(sock, data, size, MSG_NOSIGNAL); }

int wait(socket_t sock, short events, int milliseconds) {
    pollfd ready{sock, events, 0};
    const int result = ::poll(&ready, 1, milliseconds);
    if (result > 0) return 1;
    return result == 0 || errno == EINTR ? 0 : -1;
}

void close(socket_t sock) {
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

}  // namespace platform::http_socket
