#include "platform/TcpProbe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace quenlo {
namespace {

// One address, non-blocking, so that a silent host costs the timeout and no more.
TcpReach ProbeAddress(const addrinfo& address, int timeoutMilliseconds) {
    const int fd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                          address.ai_protocol);
    if (fd < 0) return TcpReach::Unreachable;
    int error = 0;
    if (connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            pollfd waiting{fd, POLLOUT, 0};
            int ready;
            do {
                ready = poll(&waiting, 1, timeoutMilliseconds);
            } while (ready < 0 && errno == EINTR);
            socklen_t size = sizeof error;
            if (ready <= 0) {
                error = ETIMEDOUT;
            } else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
                error = errno;
            }
        }
    }
    close(fd);
    switch (error) {
        case 0:
            return TcpReach::Reached;
        case ECONNREFUSED:
            return TcpReach::Refused;
        case ETIMEDOUT:
            return TcpReach::NoAnswer;
        default:
            return TcpReach::Unreachable;
    }
}

}  // namespace

TcpReach ProbeTcp(const std::string& host, int port, int timeoutMilliseconds) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return TcpReach::UnknownHost;
    }
    // The first address that answers decides, as the client library tries them in this order.
    TcpReach reach = TcpReach::Unreachable;
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        reach = ProbeAddress(*address, timeoutMilliseconds);
        if (reach == TcpReach::Reached || reach == TcpReach::Refused) break;
    }
    freeaddrinfo(found);
    return reach;
}

}  // namespace quenlo
