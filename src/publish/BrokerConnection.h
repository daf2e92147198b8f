// The connection the program publishes through: the MQTT client library's, or, in a build
// without one, a connection that says so at every try.
#pragma once

#include <memory>

#include "publish/MqttConnection.h"

namespace quenlo {

std::unique_ptr<MqttConnection> MakeBrokerConnection();

}  // namespace quenlo
