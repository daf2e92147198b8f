// A program that links the whole of the connection to a broker, libmosquitto's connect, publish
// and disconnect with it, so that the XP checks see every import the library brings.
#include "publish/MosquittoConnection.h"

int main() {
    quenlo::MosquittoConnection connection;
    quenlo::MqttConnectSettings settings;
    settings.host = "127.0.0.1";
    settings.port = 1;
    settings.connectTimeoutSeconds = 1;
    if (connection.Connect(settings).ok) connection.Publish("quenlo/probe", "", 1, false, 1000);
    connection.Disconnect();
    return connection.IsConnected() ? 1 : 0;
}
