#include "publish/MosquittoConnection.h"

#include <mosquitto.h>

#include <algorithm>

#include "platform/TcpProbe.h"

namespace quenlo {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The broker is asked to drop a connection it hears nothing on for one and a half times this;
// the library's loop pings it in between, whenever it runs.
constexpr int KeepAliveSeconds = 30;
// The longest one turn of the library's loop waits for the socket, so that a wait ends close to
// its deadline.
constexpr int LoopSliceMilliseconds = 100;
// The longest the connection's diagnosis after a failure adds to the wait.
constexpr int ProbeTimeoutMilliseconds = 3000;

MqttResult Ok() {
    return {true, {}};
}
MqttResult Failed(std::string reason) {
    return {false, std::move(reason)};
}

// The broker's refusals, the return codes of MQTT 3.1.1's CONNACK.
std::string ConnackReason(int code) {
    switch (code) {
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
        default:
            return "the broker refused the connection (its code " + std::to_string(code) + ")";
    }
}

// The words for what the library's calls return before anything goes on the network.
std::string LibraryReason(int code) {
    switch (code) {
        case MOSQ_ERR_NO_CONN:
            return "not connected";
        case MOSQ_ERR_NOMEM:
            return "out of memory";
        case MOSQ_ERR_MALFORMED_UTF8:
            return "a topic, client id or user name is not UTF-8";
        case MOSQ_ERR_INVAL:
            return "a topic, client id or setting is not one MQTT allows";
        case MOSQ_ERR_PAYLOAD_SIZE:
        case MOSQ_ERR_OVERSIZE_PACKET:
            return "the message is too large for MQTT";
        case MOSQ_ERR_QOS_NOT_SUPPORTED:
            return "the QoS is not 0, 1 or 2";
        default:
            return std::string("the MQTT library failed (") + mosquitto_strerror(code) + ")";
    }
}

// Why a connection the library could not make or lost before the broker's CONNACK was not made:
// the socket itself is tried again. A connection that the probe makes was open for the library
// too, so the broker ended it, or sent no MQTT answer in time.
std::string WhyNotConnected(const MqttConnectSettings& settings, steady_clock::duration waited) {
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
    // The wait ends at the timeout; a failure a tenth short of it was not a wait.
    const auto waitedMilliseconds = std::chrono::duration_cast<milliseconds>(waited).count();
    if (waitedMilliseconds >= timeoutMilliseconds * 9 / 10) return "no answer";
    return "the broker closed the connection";
}

// Once in the program, before the first client: Winsock's start on Windows, the library's
// random numbers. Never undone; the program ends instead.
void StartLibrary() {
    static const int started = mosquitto_lib_init();
    (void)started;
}

}  // namespace

MosquittoConnection::MosquittoConnection() {
    StartLibrary();
}

MosquittoConnection::~MosquittoConnection() {
    Disconnect();
    Destroy();
}

void MosquittoConnection::Destroy() {
    if (client_ == nullptr) return;
    mosquitto_destroy(client_);  // closes the socket, if one is open
    client_ = nullptr;
    connected_ = false;
}

void MosquittoConnection::OnConnect(mosquitto*, void* self, int returnCode) {
    static_cast<MosquittoConnection*>(self)->connackCode_ = returnCode;
}

void MosquittoConnection::OnPublish(mosquitto*, void* self, int messageId) {
    static_cast<MosquittoConnection*>(self)->completed_.insert(messageId);
}

MosquittoConnection::Wait MosquittoConnection::LoopUntil(const std::function<bool()>& done,
                                                         milliseconds timeout) {
    const auto deadline = steady_clock::now() + timeout;
    while (!done()) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) return Wait::TimedOut;
        const int slice =
            static_cast<int>(std::min<milliseconds::rep>(left.count(), LoopSliceMilliseconds));
        if (mosquitto_loop(client_, slice, 1) != MOSQ_ERR_SUCCESS) {
            // A CONNACK that refuses ends the loop too, after its callback has run.
            if (done()) return Wait::Done;
            return Wait::Lost;
        }
    }
    return Wait::Done;
}

MqttResult MosquittoConnection::Connect(const MqttConnectSettings& settings) {
    Disconnect();
    Destroy();
    // A clean session: nothing of an earlier connection is kept by the broker.
    client_ = mosquitto_new(settings.clientId.c_str(), true, this);
    if (client_ == nullptr) return Failed("the MQTT library could not make a client");
    mosquitto_int_option(client_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(client_, &MosquittoConnection::OnConnect);
    mosquitto_publish_callback_set(client_, &MosquittoConnection::OnPublish);
    // MQTT 3.1.1 takes a password only after a user name.
    if (!settings.user.empty()) {
        const int rc =
            mosquitto_username_pw_set(client_, settings.user.c_str(), settings.password.c_str());
        if (rc != MOSQ_ERR_SUCCESS) return Failed(LibraryReason(rc));
    }
    if (!settings.willTopic.empty()) {
        const int rc = mosquitto_will_set(client_, settings.willTopic.c_str(),
                                          static_cast<int>(settings.willPayload.size()),
                                          settings.willPayload.data(), 1, settings.willRetained);
        if (rc != MOSQ_ERR_SUCCESS) return Failed(LibraryReason(rc));
    }

    connackCode_ = -1;
    const auto started = steady_clock::now();
    // Without waiting for the socket: the TCP connection and the CONNECT go out in the loop
    // below, which the settings' timeout bounds (a blocking connect waits as long as the system
    // does, minutes for a host that never answers).
    int rc =
        mosquitto_connect_async(client_, settings.host.c_str(), settings.port, KeepAliveSeconds);
    if (rc == MOSQ_ERR_INVAL || rc == MOSQ_ERR_NOMEM || rc == MOSQ_ERR_MALFORMED_UTF8) {
        Destroy();
        return Failed(LibraryReason(rc));
    }
    // Any other failure is the network's (the name not resolved, the socket refused or closed
    // while the CONNECT went out), which the probe below tells apart.
    if (rc == MOSQ_ERR_SUCCESS) {
        LoopUntil([this] { return connackCode_ >= 0; },
                  milliseconds(settings.connectTimeoutSeconds * 1000));
    }
    if (connackCode_ == 0) {
        connected_ = true;
        return Ok();
    }
    Destroy();
    if (connackCode_ > 0) return Failed(ConnackReason(connackCode_));
    return Failed(WhyNotConnected(settings, steady_clock::now() - started));
}

MqttResult MosquittoConnection::Publish(const std::string& topic, const std::string& payload,
                                        int qos, bool retained, int timeoutMilliseconds) {
    const MqttBatchResult result = Send({{topic, payload, retained}}, qos, timeoutMilliseconds);
    return {result.ok, result.reason};
}

MqttBatchResult MosquittoConnection::PublishAll(const std::vector<MqttMessage>& messages,
                                                int timeoutMilliseconds) {
    return Send(messages, 1, timeoutMilliseconds);
}

MqttBatchResult MosquittoConnection::Send(const std::vector<MqttMessage>& messages, int qos,
                                          int timeoutMilliseconds) {
    if (messages.empty()) return {true, "", 0};
    if (client_ == nullptr || !connected_) return {false, "not connected", 0};
    // Up until now: what the loop's turn found is the broker's hang-up.
    if (!IsConnected()) return {false, "the broker closed the connection", 0};
    completed_.clear();
    std::vector<int> ids;
    ids.reserve(messages.size());
    // Those done, from the first on: QoS 0 once written, QoS 1 once the PUBACK came, QoS 2 once
    // the PUBCOMP did.
    const auto taken = [&] {
        size_t n = 0;
        while (n < ids.size() && completed_.count(ids[n]) > 0) ++n;
        return n;
    };
    // All of them written before any answer is waited for: the library keeps those past its
    // window of messages on their way, and sends them as the answers come.
    for (const MqttMessage& m : messages) {
        int messageId = 0;
        const int rc = mosquitto_publish(client_, &messageId, m.topic.c_str(),
                                         static_cast<int>(m.payload.size()), m.payload.data(), qos,
                                         m.retained);
        if (rc != MOSQ_ERR_SUCCESS) {
            // What the broker answered so far is read first: those it took are not sent again,
            // nor the next failure charged to them.
            mosquitto_loop(client_, 0, 1);
            if (rc == MOSQ_ERR_CONN_LOST || rc == MOSQ_ERR_ERRNO) {
                connected_ = false;
                return {false, "the broker closed the connection", taken()};
            }
            return {false, LibraryReason(rc), taken()};
        }
        ids.push_back(messageId);
    }
    switch (LoopUntil([&] { return taken() == ids.size(); }, milliseconds(timeoutMilliseconds))) {
        case Wait::Done:
            return {true, "", ids.size()};
        case Wait::Lost:
            connected_ = false;
            return {false, "the broker closed the connection", taken()};
        case Wait::TimedOut:
            break;
    }
    // A broker that takes messages and never says so is not trusted with the next ones; it is
    // left without a goodbye, so that it says "offline" for us.
    const size_t got = taken();
    Drop();
    return {false, "no acknowledgement from the broker", got};
}

void MosquittoConnection::Disconnect() {
    if (client_ == nullptr) return;
    // Unthreaded, the library writes the DISCONNECT at once and closes the socket after it.
    if (connected_) mosquitto_disconnect(client_);
    connected_ = false;
}

void MosquittoConnection::Drop() {
    Destroy();  // the socket closed without a DISCONNECT
}

bool MosquittoConnection::IsConnected() {
    if (client_ == nullptr || !connected_) return false;
    // One turn of the loop, without waiting: what the broker sent is read (its hang-up among
    // it), and the keep-alive ping goes out when due.
    if (mosquitto_loop(client_, 0, 1) != MOSQ_ERR_SUCCESS) connected_ = false;
    return connected_;
}

}  // namespace quenlo
