// The few socket calls of the test's fake brokers, over BSD sockets on Linux and Winsock on
// Windows, so that the connection's tests run on both builds alike.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstddef>

namespace quenlo::test {

#ifdef _WIN32
using Socket = SOCKET;
inline constexpr Socket NoSocket = INVALID_SOCKET;
#else
using Socket = int;
inline constexpr Socket NoSocket = -1;
#endif

// Winsock's start, once in the program: a fake broker may come before any connection does.
inline void StartSockets() {
#ifdef _WIN32
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
#endif
}

// A TCP socket bound to a port of 127.0.0.1 that the system hands out; the port in `port`.
inline Socket BoundLoopbackSocket(int& port) {
    StartSockets();
    const Socket socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return socket;
}

// Whether the socket has something to read (a connection to accept, bytes, or the peer's
// hang-up) within the time given.
inline bool Readable(Socket socket, int timeoutMilliseconds) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    timeval timeout{timeoutMilliseconds / 1000, (timeoutMilliseconds % 1000) * 1000};
    return select(static_cast<int>(socket) + 1, &readable, nullptr, nullptr, &timeout) > 0;
}

inline void SendBytes(Socket socket, const void* bytes, std::size_t size) {
    (void)!send(socket, static_cast<const char*>(bytes), static_cast<int>(size), 0);
}

inline void ReceiveSome(Socket socket, char* buffer, std::size_t size) {
    (void)!recv(socket, buffer, static_cast<int>(size), 0);
}

inline void CloseSocket(Socket socket) {
#ifdef _WIN32
    closesocket(socket);
#else
    close(socket);
#endif
}

}  // namespace quenlo::test
