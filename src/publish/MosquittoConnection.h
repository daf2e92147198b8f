// MqttConnection over libmosquitto, Mosquitto's MQTT client library: plain TCP, MQTT 3.1.1.
// The library runs no thread of its own here: its network loop (reading the broker's answers,
// writing what waits, the keep-alive pings) runs in the calls of this object, on the caller's
// publishing thread, and IsConnected runs it once without waiting, so that a caller who asks at
// least every few seconds keeps an idle connection alive.
#pragma once

#include <chrono>
#include <functional>
#include <set>

#include "publish/MqttConnection.h"

struct mosquitto;

namespace quenlo {

class MosquittoConnection final : public MqttConnection {
  public:
    MosquittoConnection();
    ~MosquittoConnection() override;
    MosquittoConnection(const MosquittoConnection&) = delete;
    MosquittoConnection& operator=(const MosquittoConnection&) = delete;

    MqttResult Connect(const MqttConnectSettings& settings) override;
    MqttResult Publish(const std::string& topic, const std::string& payload, int qos, bool retained,
                       int timeoutMilliseconds) override;
    MqttBatchResult PublishAll(const std::vector<MqttMessage>& messages,
                               int timeoutMilliseconds) override;
    void Disconnect() override;
    void Drop() override;
    bool IsConnected() override;

  private:
    // Publishes the messages in order at `qos` and waits for all of them to be done.
    MqttBatchResult Send(const std::vector<MqttMessage>& messages, int qos,
                         int timeoutMilliseconds);
    enum class Wait { Done, TimedOut, Lost };
    // Runs the library's loop until done() holds, the connection is lost, or the time is up.
    Wait LoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    void Destroy();

    static void OnConnect(mosquitto*, void* self, int returnCode);
    static void OnPublish(mosquitto*, void* self, int messageId);

    mosquitto* client_ = nullptr;
    int connackCode_ = -1;  // the broker's CONNACK return code; -1 until it came
    bool connected_ = false;
    std::set<int> completed_;  // the ids of the messages the broker took, since the last Publish
};

}  // namespace quenlo
