// The socket calls of the bounded HTTP server that differ between POSIX sockets and
// Winsock, so the server itself is written once.
#pragma once

// The socket type as the HTTP library names it (the same alias, so both may be seen
// together); on Windows winsock2.h must come before anything includes windows.h.
// The library itself is left out: it is the slowest header of the program to compile.
#if defined(_WIN32)
#include <winsock2.h>
using socket_t = SOCKET;
#else
using socket_t = int;
#endif

#include <cstddef>
#include <string>

namespace platform::http_socket {

// recv: the count read, 0 at the end of the stream, negative on failure.
long receive(socket_t sock, char* out, std::size_t size);

// send without a broken-pipe signal; a very large block may be sent in part.
long send(socket_t sock, const char* data, std::size_t size);

// Waits up to `milliseconds` for `events` (POLLIN, POLLOUT): 1 when ready, 0 when not
// yet (the time ran out or a signal came), -1 when the socket failed.
int wait(socket_t sock, short events, int milliseconds);

// The numeric address and port of the other end (peer) or of this one; unchanged when
// the system cannot tell.
void endpoint(socket_t sock, bool peer, std::string& ip, int& port);

// Shuts the connection down both ways and closes the socket.
void close(socket_t sock);

}  // namespace platform::http_socket
