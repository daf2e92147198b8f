// The probe that says why a connection failed: a listening port is reached, a bound port nobody
// listens on is refused, a name the resolver refuses is an unknown host. Both builds: under Wine
// the Windows probe goes through Wine's Winsock to the same loopback.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <ostream>

#include "platform/TcpProbe.h"

namespace quenlo {

void PrintTo(TcpReach reach, std::ostream* out) {
    static const char* const names[] = {"Reached", "UnknownHost", "Refused", "Unreachable",
                                        "NoAnswer"};
    *out << names[static_cast<int>(reach)];
}

namespace {

#ifdef _WIN32
using Socket = SOCKET;
void CloseSocket(Socket s) {
    closesocket(s);
}
#else
using Socket = int;
void CloseSocket(Socket s) {
    close(s);
}
#endif

// A socket bound to a port of 127.0.0.1 the system picks, listening or not.
class LoopbackPort {
  public:
    explicit LoopbackPort(bool listening) {
#ifdef _WIN32
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
#endif
        socket_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        if (listening) listen(socket_, 4);
    }
    ~LoopbackPort() {
        CloseSocket(socket_);
#ifdef _WIN32
        WSACleanup();
#endif
    }
    int port() const {
        return port_;
    }

  private:
    Socket socket_;
    int port_ = 0;
};

TEST(TcpProbeTest, TellsAListeningPortFromARefusedOneAndAnUnknownName) {
    LoopbackPort listening(true);
    LoopbackPort bound(false);
    EXPECT_EQ(ProbeTcp("127.0.0.1", listening.port(), 3000), TcpReach::Reached);
    EXPECT_EQ(ProbeTcp("127.0.0.1", bound.port(), 3000), TcpReach::Refused);
    // An empty label: the resolver refuses the name itself, so no query leaves the machine.
    EXPECT_EQ(ProbeTcp("no-such-broker..invalid", listening.port(), 3000), TcpReach::UnknownHost);
}

}  // namespace
}  // namespace quenlo
