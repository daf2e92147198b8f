#include "publish/BrokerConnection.h"

#include "publish/MosquittoConnection.h"

namespace quenlo {

std::unique_ptr<MqttConnection> MakeBrokerConnection() {
    return std::make_unique<MosquittoConnection>();
}

}  // namespace quenlo
