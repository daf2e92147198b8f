// Whether a TCP connection to a host and port can be made at all, to tell an operator why a
// connection failed when the library that failed it says only that it did (the MQTT client says
// "failure" alike for a name that is not known, a port nobody listens on and a silent peer).
// The connection is closed at once; nothing is sent on it. Blocks up to the timeout given.
#pragma once

#include <string>

namespace quenlo {

enum class TcpReach {
    Reached,      // the connection was made
    UnknownHost,  // the name resolves to no address
    Refused,      // the host answered that nobody listens on that port
    Unreachable,  // the system has no route to the host, or its network is down
    NoAnswer,     // nothing answered within the timeout
};

TcpReach ProbeTcp(const std::string& host, int port, int timeoutMilliseconds);

}  // namespace quenlo
