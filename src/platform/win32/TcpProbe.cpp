#include "platform/TcpProbe.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>

#include "platform/win32/Utf16.h"

namespace quenlo {
namespace {

// One address, non-blocking, so that a silent host costs the timeout and no more. A connection
// that fails is reported in select's exception set, not its write set.
TcpReach ProbeAddress(const ADDRINFOW& address, int timeoutMilliseconds) {
    SOCKET s = socket(address.ai_family, address.ai_socktype, address.ai_protocol);
    if (s == INVALID_SOCKET) return TcpReach::Unreachable;
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    int error = 0;
    if (connect(s, address.ai_addr, static_cast<int>(address.ai_addrlen)) != 0) {
        error = WSAGetLastError();
        if (error == WSAEWOULDBLOCK) {
            fd_set writable, failed;
            FD_ZERO(&writable);
            FD_ZERO(&failed);
            FD_SET(s, &writable);
            FD_SET(s, &failed);
            timeval timeout{timeoutMilliseconds / 1000, (timeoutMilliseconds % 1000) * 1000};
            const int ready = select(0, nullptr, &writable, &failed, &timeout);
            int size = sizeof error;
            error = 0;
            if (ready <= 0) {
                error = WSAETIMEDOUT;
            } else if (FD_ISSET(s, &failed)) {
                getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
            }
        }
    }
    closesocket(s);
    switch (error) {
        case 0:
            return TcpReach::Reached;
        case WSAECONNREFUSED:
            return TcpReach::Refused;
        case WSAETIMEDOUT:
            return TcpReach::NoAnswer;
        default:
            return TcpReach::Unreachable;
    }
}

}  // namespace

TcpReach ProbeTcp(const std::string& host, int port, int timeoutMilliseconds) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return TcpReach::Unreachable;
    // The wide call, as everywhere in the Windows build (XP SP2 and later export it).
    ADDRINFOW hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    ADDRINFOW* found = nullptr;
    TcpReach reach = TcpReach::UnknownHost;
    if (GetAddrInfoW(ToUtf16(host).c_str(), ToUtf16(std::to_string(port)).c_str(), &hints,
                     &found) == 0) {
        // The first address that answers decides, as the client library tries them in this order.
        reach = TcpReach::Unreachable;
        for (const ADDRINFOW* address = found; address != nullptr; address = address->ai_next) {
            reach = ProbeAddress(*address, timeoutMilliseconds);
            if (reach == TcpReach::Reached || reach == TcpReach::Refused) break;
        }
        FreeAddrInfoW(found);
    }
    WSACleanup();
    return reach;
}

}  // namespace quenlo
