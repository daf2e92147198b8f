// A listening socket on 127.0.0.1 that plays a broker gone wrong: it takes the connection and
// then stays silent, answers what is not MQTT, or hangs up halfway through its answer; or a
// broker that refuses the connection with a CONNACK return code. Each
// behaviour serves one connection (and any probe after it) until the object is destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace quenlo::test {

class FakeBroker {
  public:
    enum class Behaviour {
        Silent,     // reads the CONNECT and never answers
        Garbage,    // answers a web server's refusal, then stays
        CutAnswer,  // sends the first two bytes of a CONNACK's four, then closes
        Refuses,    // a whole CONNACK with the return code given, then closes
        Accepts,    // a CONNACK that accepts, then never acknowledges a message
    };

    explicit FakeBroker(Behaviour behaviour, unsigned char returnCode = 0)
        : behaviour_(behaviour), returnCode_(returnCode) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        listen(listener_, 4);
        thread_ = std::thread([this] { Serve(); });
    }

    ~FakeBroker() {
        stop_ = true;
        thread_.join();
        for (int peer : peers_) close(peer);
        close(listener_);
    }

    int port() const { return port_; }

  private:
    void Serve() {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (poll(&waiting, 1, 50) <= 0) continue;
            const int peer = accept(listener_, nullptr, nullptr);
            if (peer < 0) continue;
            peers_.push_back(peer);
            Answer(peer);
        }
    }

    void Answer(int peer) {
        char connect[512];
        pollfd waiting{peer, POLLIN, 0};
        // The diagnosing probe sends nothing: only the client's CONNECT is waited for.
        if (poll(&waiting, 1, 500) > 0) (void)!read(peer, connect, sizeof connect);
        static const std::string garbage = "HTTP/1.1 400 Bad Request\r\n\r\n";
        static const unsigned char halfConnack[] = {0x20, 0x02};
        switch (behaviour_) {
            case Behaviour::Silent:
                break;
            case Behaviour::Garbage:
                (void)!write(peer, garbage.data(), garbage.size());
                break;
            case Behaviour::CutAnswer:
                (void)!write(peer, halfConnack, sizeof halfConnack);
                close(peer);
                peers_.pop_back();
                break;
            case Behaviour::Accepts: {
                const unsigned char connack[] = {0x20, 0x02, 0x00, 0x00};
                (void)!write(peer, connack, sizeof connack);
                break;
            }
            case Behaviour::Refuses: {
                // CONNACK: type 2, remaining length 2, no session present, the return code.
                const unsigned char connack[] = {0x20, 0x02, 0x00, returnCode_};
                (void)!write(peer, connack, sizeof connack);
                close(peer);
                peers_.pop_back();
                break;
            }
        }
    }

    Behaviour behaviour_;
    unsigned char returnCode_;
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> peers_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A port on 127.0.0.1 that nobody listens on: bound, so no other program takes it while the
// object lives, and never listened on, so a connection to it is refused.
class ClosedPort {
  public:
    ClosedPort() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~ClosedPort() { close(fd_); }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace quenlo::test
