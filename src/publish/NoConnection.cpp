// A build without the MQTT client library: publishing is said to be impossible, and the rest
// of the program is as it is.
#include "publish/BrokerConnection.h"

namespace quenlo {
namespace {

class NoConnection final : public MqttConnection {
  public:
    MqttResult Connect(const MqttConnectSettings&) override {
        return {false, "this build of Quenlo has no MQTT client library"};
    }
    MqttResult Publish(const std::string&, const std::string&, int, bool, int) override {
        return {false, "not connected"};
    }
    void Disconnect() override {}
    void Drop() override {}
    bool IsConnected() override { return false; }
};

}  // namespace

std::unique_ptr<MqttConnection> MakeBrokerConnection() {
    return std::make_unique<NoConnection>();
}

}  // namespace quenlo
