// A listening socket on 127.0.0.1 that plays a broker gone wrong: it takes the connection and
// then stays silent, answers what is not MQTT, or hangs up halfway through its answer; or a
// broker that refuses the connection with a CONNACK return code. Each
// behaviour serves one connection (and any probe after it) until the object is destroyed.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "publish/TestSocket.h"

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
        listener_ = BoundLoopbackSocket(port_);
        listen(listener_, 4);
        thread_ = std::thread([this] { Serve(); });
    }

    ~FakeBroker() {
        stop_ = true;
        thread_.join();
        for (Socket peer : peers_) CloseSocket(peer);
        CloseSocket(listener_);
    }

    int port() const { return port_; }

  private:
    void Serve() {
        while (!stop_) {
            if (!Readable(listener_, 50)) continue;
            const Socket peer = accept(listener_, nullptr, nullptr);
            if (peer == NoSocket) continue;
            peers_.push_back(peer);
            Answer(peer);
        }
    }

    void Answer(Socket peer) {
        char connect[512];
        // The diagnosing probe sends nothing: only the client's CONNECT is waited for.
        if (Readable(peer, 500)) ReceiveSome(peer, connect, sizeof connect);
        static const std::string garbage = "HTTP/1.1 400 Bad Request\r\n\r\n";
        static const unsigned char halfConnack[] = {0x20, 0x02};
        switch (behaviour_) {
            case Behaviour::Silent:
                break;
            case Behaviour::Garbage:
                SendBytes(peer, garbage.data(), garbage.size());
                break;
            case Behaviour::CutAnswer:
                SendBytes(peer, halfConnack, sizeof halfConnack);
                CloseSocket(peer);
                peers_.pop_back();
                break;
            case Behaviour::Accepts: {
                const unsigned char connack[] = {0x20, 0x02, 0x00, 0x00};
                SendBytes(peer, connack, sizeof connack);
                break;
            }
            case Behaviour::Refuses: {
                // CONNACK: type 2, remaining length 2, no session present, the return code.
                const unsigned char connack[] = {0x20, 0x02, 0x00, returnCode_};
                SendBytes(peer, connack, sizeof connack);
                CloseSocket(peer);
                peers_.pop_back();
                break;
            }
        }
    }

    Behaviour behaviour_;
    unsigned char returnCode_;
    Socket listener_ = NoSocket;
    int port_ = 0;
    std::vector<Socket> peers_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A port on 127.0.0.1 that nobody listens on: bound, so no other program takes it while the
// object lives, and never listened on, so a connection to it is refused.
class ClosedPort {
  public:
    ClosedPort() { socket_ = BoundLoopbackSocket(port_); }
    ~ClosedPort() { CloseSocket(socket_); }
    int port() const { return port_; }

  private:
    Socket socket_ = NoSocket;
    int port_ = 0;
};

}  // namespace quenlo::test
