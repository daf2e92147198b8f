// MqttConnection over Eclipse Paho's synchronous C client (MQTTClient), plain TCP, MQTT 3.1.1.
// The library runs a thread of its own for the connection (keep-alive pings, acknowledgements);
// the calls here still block the caller as MqttConnection says.
#pragma once

#include <atomic>
#include <memory>

#include "publish/MqttConnection.h"

namespace quenlo {

class PahoConnection final : public MqttConnection {
  public:
    PahoConnection();
    ~PahoConnection() override;
    PahoConnection(const PahoConnection&) = delete;
    PahoConnection& operator=(const PahoConnection&) = delete;

    MqttResult Connect(const MqttConnectSettings& settings) override;
    MqttResult Publish(const std::string& topic, const std::string& payload, int qos, bool retained,
                       int timeoutMilliseconds) override;
    void Disconnect() override;
    bool IsConnected() override;

  private:
    void Destroy();
    static void ConnectionLost(void* context, char* cause);

    void* client_ = nullptr;  // the library's MQTTClient handle
    std::atomic<bool> lost_{false};
};

// The words for a return code of the library's connect: the broker's refusals (1 to 5) and the
// library's own codes. Failure (-1) says only that the connection was not made; PahoConnection
// finds out why.
std::string PahoConnectReason(int code);

}  // namespace quenlo
