// One connection to the lab's MQTT broker, as the publisher sees it: connect, publish a message
// and wait for the broker to take it, disconnect. An interface, so that the publisher's rules are
// tested against a fake; MosquittoConnection is the real one.
//
// Every call may block for up to its timeout (a broker that does not answer costs that long), so
// they are all made on a publishing thread of the caller's own, never on the window's or the
// acquisition's thread; one connection is used by that one thread only.
//
// A reason is in plain words for the message log, and never holds the password.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quenlo {

struct MqttResult {
    bool ok = false;
    std::string reason;  // why it failed, in words ("bad user name or password"); empty when ok
};

// One message of several published together.
struct MqttMessage {
    std::string topic, payload;
    bool retained = false;
};

// How several messages published together went: `taken` of them, from the first on, were
// acknowledged; ok when all were.
struct MqttBatchResult {
    bool ok = false;
    std::string reason;
    size_t taken = 0;
};

struct MqttConnectSettings {
    std::string host;
    int port = 1883;
    std::string clientId;
    std::string user;      // empty: none sent (nor a password)
    std::string password;  // sent as it is; never logged, never in a reason
    // The broker publishes this in our name when the connection is lost without a Disconnect;
    // empty topic: no will.
    std::string willTopic;
    std::string willPayload;
    bool willRetained = false;
    int connectTimeoutSeconds = 10;
};

class MqttConnection {
  public:
    virtual ~MqttConnection() = default;

    // Connects, replacing any connection this object had; waits for the broker's answer up to
    // the settings' timeout.
    virtual MqttResult Connect(const MqttConnectSettings& settings) = 0;

    // Publishes the payload and waits up to the timeout for the broker's acknowledgement (QoS 1)
    // or for the last step of its handshake (QoS 2); QoS 0 returns once it is sent.
    virtual MqttResult Publish(const std::string& topic, const std::string& payload, int qos,
                               bool retained, int timeoutMilliseconds) = 0;
    // Publishes the messages in order at QoS 1 and waits up to the timeout for all of their
    // acknowledgements. This one sends them one at a time; a connection that can have several
    // on their way at once (MosquittoConnection) sends them all before it waits, which costs a
    // wake-up and a packet's round trip for them all instead of for each.
    virtual MqttBatchResult PublishAll(const std::vector<MqttMessage>& messages,
                                       int timeoutMilliseconds) {
        MqttBatchResult result{true, "", 0};
        for (const MqttMessage& m : messages) {
            const MqttResult one = Publish(m.topic, m.payload, 1, m.retained, timeoutMilliseconds);
            if (!one.ok) return {false, one.reason, result.taken};
            ++result.taken;
        }
        return result;
    }

    // Ends the connection cleanly (the will is not published); nothing when not connected.
    virtual void Disconnect() = 0;
    // Ends the connection without a word, as a cut network does, so that the broker publishes
    // the will: after a failure, which the broker must not take for a goodbye.
    virtual void Drop() = 0;

    // False once the connection is lost, whether the broker or the network ended it.
    virtual bool IsConnected() = 0;
};

}  // namespace quenlo
