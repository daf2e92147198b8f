#include "publish/PahoConnection.h"

#include <MQTTClient.h>

#include <algorithm>
#include <chrono>

#include "platform/TcpProbe.h"

namespace quenlo {
namespace {

// The broker is asked to drop a connection it hears nothing on for one and a half times this;
// the library's own thread pings it in between.
constexpr int KeepAliveSeconds = 30;
// How long Disconnect waits for what is in flight before it closes the socket.
constexpr int DisconnectTimeoutMilliseconds = 1000;
// The longest the connection's diagnosis after a failure adds to the wait.
constexpr int ProbeTimeoutMilliseconds = 3000;

MqttResult Ok() {
    return {true, {}};
}
MqttResult Failed(std::string reason) {
    return {false, std::move(reason)};
}

std::string ServerUri(const std::string& host, int port) {
    // An IPv6 address in a URI stands in brackets, so that its colons are not taken for the port's.
    const bool ipv6 = host.find(':') != std::string::npos && host.front() != '[';
    return "tcp://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// Only while no callbacks are set does the library leave messages to MQTTClient_receive; with
// them, it runs a thread that answers the broker while this program is busy elsewhere. Nothing
// is subscribed, so nothing arrives; anything that does is let go.
int MessageArrived(void*, char* topic, int, MQTTClient_message* message) {
    MQTTClient_freeMessage(&message);
    MQTTClient_free(topic);
    return 1;
}

// Why a connection the library failed (its code says only "failure") was not made: the socket
// itself is tried again. A connection that the probe makes was open for the library too, so the
// broker ended it, or sent no MQTT answer in time.
std::string WhyNotConnected(const MqttConnectSettings& settings,
                            std::chrono::steady_clock::duration waited) {
    const int timeoutMilliseconds = settings.connectTimeoutSeconds * 1000;
    switch (ProbeTcp(settings.host, settings.port,
                     std::min(timeoutMilliseconds, ProbeTimeoutMilliseconds))) {
        case TcpReach::UnknownHost:
            return "unknown host";
        case TcpReach::Refused:
            return "connection refused";
        case TcpReach::Unreachable:
            return "the broker's network cannot be reached";
        case TcpReach::NoAnswer:
            return "no answer";
        case TcpReach::Reached:
            break;
    }
    // The library gives up at its timeout; a failure a tenth short of it was not a wait.
    const auto waitedMilliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(waited).count();
    if (waitedMilliseconds >= timeoutMilliseconds * 9 / 10) return "no answer";
    return "the broker closed the connection";
}

}  // namespace

std::string PahoConnectReason(int code) {
    switch (code) {
        case MQTTCLIENT_SUCCESS:
            return "";
        // The broker's refusals, its CONNACK return codes.
        case 1:
            return "the broker does not accept MQTT 3.1.1";
        case 2:
            return "the broker refused the client id";
        case 3:
            return "the broker is unavailable";
        case 4:
            return "bad user name or password";
        case 5:
            return "not authorized";
        // The library's own.
        case MQTTCLIENT_FAILURE:
            return "the connection failed";
        case MQTTCLIENT_DISCONNECTED:
            return "not connected";
        case MQTTCLIENT_MAX_MESSAGES_INFLIGHT:
            return "too many messages wait for the broker's acknowledgement";
        case MQTTCLIENT_BAD_UTF8_STRING:
            return "a topic, client id or user name is not UTF-8";
        case MQTTCLIENT_NULL_PARAMETER:
            return "a setting is missing";
        case MQTTCLIENT_TOPICNAME_TRUNCATED:
            return "a topic has a zero byte in it";
        case MQTTCLIENT_BAD_QOS:
            return "the QoS is not 0, 1 or 2";
        case MQTTCLIENT_BAD_PROTOCOL:
            return "the broker's address is not one the library takes";
        case MQTTCLIENT_0_LEN_WILL_TOPIC:
            return "the will's topic is empty";
        default:
            return "the MQTT library failed (its code " + std::to_string(code) + ")";
    }
}

PahoConnection::PahoConnection() = default;

PahoConnection::~PahoConnection() {
    Disconnect();
    Destroy();
}

void PahoConnection::Destroy() {
    if (client_ == nullptr) return;
    MQTTClient client = client_;
    MQTTClient_destroy(&client);
    client_ = nullptr;
}

void PahoConnection::ConnectionLost(void* context, char*) {
    static_cast<PahoConnection*>(context)->lost_ = true;
}

MqttResult PahoConnection::Connect(const MqttConnectSettings& settings) {
    Disconnect();
    Destroy();
    MQTTClient client = nullptr;
    int rc = MQTTClient_create(&client, ServerUri(settings.host, settings.port).c_str(),
                               settings.clientId.c_str(), MQTTCLIENT_PERSISTENCE_NONE, nullptr);
    if (rc != MQTTCLIENT_SUCCESS) return Failed(PahoConnectReason(rc));
    client_ = client;
    rc = MQTTClient_setCallbacks(client, this, &PahoConnection::ConnectionLost, MessageArrived,
                                 nullptr);
    if (rc != MQTTCLIENT_SUCCESS) return Failed(PahoConnectReason(rc));

    MQTTClient_connectOptions options = MQTTClient_connectOptions_initializer;
    options.MQTTVersion = MQTTVERSION_3_1_1;
    options.keepAliveInterval = KeepAliveSeconds;
    options.cleansession = 1;
    options.connectTimeout = settings.connectTimeoutSeconds;
    // MQTT 3.1.1 takes a password only after a user name.
    if (!settings.user.empty()) {
        options.username = settings.user.c_str();
        options.password = settings.password.c_str();
    }
    MQTTClient_willOptions will = MQTTClient_willOptions_initializer;
    if (!settings.willTopic.empty()) {
        will.topicName = settings.willTopic.c_str();
        will.message = settings.willPayload.c_str();
        will.retained = settings.willRetained ? 1 : 0;
        will.qos = 1;
        options.will = &will;
    }
    lost_ = false;
    const auto started = std::chrono::steady_clock::now();
    rc = MQTTClient_connect(client, &options);
    if (rc == MQTTCLIENT_SUCCESS) return Ok();
    if (rc == MQTTCLIENT_FAILURE) {
        return Failed(WhyNotConnected(settings, std::chrono::steady_clock::now() - started));
    }
    return Failed(PahoConnectReason(rc));
}

MqttResult PahoConnection::Publish(const std::string& topic, const std::string& payload, int qos,
                                   bool retained, int timeoutMilliseconds) {
    if (!IsConnected()) return Failed("not connected");
    MQTTClient_message message = MQTTClient_message_initializer;
    message.payload = const_cast<char*>(payload.data());
    message.payloadlen = static_cast<int>(payload.size());
    message.qos = qos;
    message.retained = retained ? 1 : 0;
    MQTTClient_deliveryToken token = 0;
    int rc = MQTTClient_publishMessage(client_, topic.c_str(), &message, &token);
    if (rc != MQTTCLIENT_SUCCESS) return Failed(PahoConnectReason(rc));
    if (qos == 0) return Ok();
    rc = MQTTClient_waitForCompletion(client_, token,
                                      static_cast<unsigned long>(timeoutMilliseconds));
    if (rc == MQTTCLIENT_SUCCESS) return Ok();
    if (!IsConnected()) return Failed("the broker closed the connection");
    return Failed("no acknowledgement from the broker");
}

void PahoConnection::Disconnect() {
    if (client_ != nullptr && MQTTClient_isConnected(client_)) {
        MQTTClient_disconnect(client_, DisconnectTimeoutMilliseconds);
    }
}

bool PahoConnection::IsConnected() {
    return client_ != nullptr && !lost_ && MQTTClient_isConnected(client_);
}

}  // namespace quenlo
