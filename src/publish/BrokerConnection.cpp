#include "publish/BrokerConnection.h"

#include "publish/PahoConnection.h"

namespace quenlo {

std::unique_ptr<MqttConnection> MakeBrokerConnection() {
    return std::make_unique<PahoConnection>();
}

}  // namespace quenlo
