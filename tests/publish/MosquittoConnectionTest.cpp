// The connection to a broker, against a real Mosquitto that with-broker.sh starts for the test
// (it takes one user with a password, and nobody without), and against fake brokers that fail
// in the ways a lab network does. Each failure is said in the words the message log shows.
#include <gtest/gtest.h>
#include <mosquitto.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "publish/FakeBroker.h"
#include "publish/MosquittoConnection.h"
#ifdef _WIN32
#include "platform/win32/Utf16.h"
#endif

namespace quenlo {
namespace {

// In UTF-8, as the broker takes the password: on Windows the narrow environment is in the
// system's code page (Wine turns the Linux environment's "ö" into its one byte of cp1252), so
// the wide one is read there.
std::string Environment(const char* name) {
#ifdef _WIN32
    const wchar_t* value = _wgetenv(ToUtf16(name).c_str());
    return value != nullptr ? Narrow(value) : "";
#else
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
#endif
}

// The broker with-broker.sh started, and the one user it knows.
struct TestBroker {
    int port = std::atoi(Environment("QUENLO_TEST_BROKER_PORT").c_str());
    std::string user = Environment("QUENLO_TEST_BROKER_USER");
    std::string password = Environment("QUENLO_TEST_BROKER_PASSWORD");
};

MqttConnectSettings RightSettings() {
    TestBroker broker;
    MqttConnectSettings settings;
    settings.host = "127.0.0.1";
    settings.port = broker.port;
    settings.clientId = "quenlo-test";
    settings.user = broker.user;
    settings.password = broker.password;
    settings.connectTimeoutSeconds = 2;
    return settings;
}

class MosquittoConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(TestBroker().port, 0) << "run through tests/publish/with-broker.sh";
    }
};

// What a subscriber apart from the connection under test gets first on the topic: QoS,
// retained flag, topic and payload, as "1 1 TOPIC PAYLOAD\n" (mosquitto_sub's -F '%q %r %t %p'),
// or nothing within ten seconds. The message was retained, so a subscriber that comes later gets
// it. The library's own calls, at QoS 1, on the test's thread.
std::string FirstMessageOn(const std::string& topic) {
    TestBroker broker;
    std::string seen;
    mosquitto* subscriber = mosquitto_new("quenlo-test-subscriber", true, &seen);
    if (subscriber == nullptr) return "no subscriber";
    mosquitto_message_callback_set(
        subscriber, [](mosquitto*, void* context, const mosquitto_message* message) {
            auto& seen = *static_cast<std::string*>(context);
            if (!seen.empty()) return;
            seen = std::to_string(message->qos) + " " + (message->retain ? "1" : "0") + " " +
                   message->topic + " " +
                   std::string(static_cast<const char*>(message->payload),
                               static_cast<size_t>(message->payloadlen)) +
                   "\n";
        });
    mosquitto_username_pw_set(subscriber, broker.user.c_str(), broker.password.c_str());
    if (mosquitto_connect(subscriber, "127.0.0.1", broker.port, 30) == MOSQ_ERR_SUCCESS &&
        mosquitto_subscribe(subscriber, nullptr, topic.c_str(), 1) == MOSQ_ERR_SUCCESS) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (seen.empty() && std::chrono::steady_clock::now() < deadline &&
               mosquitto_loop(subscriber, 100, 1) == MOSQ_ERR_SUCCESS) {
        }
        mosquitto_disconnect(subscriber);
    }
    mosquitto_destroy(subscriber);
    return seen;
}

TEST_F(MosquittoConnectionTest, PublishesAtQos1WhatAnotherClientReceives) {
    MosquittoConnection connection;
    const MqttResult connected = connection.Connect(RightSettings());
    ASSERT_TRUE(connected.ok) << connected.reason;
    EXPECT_TRUE(connection.IsConnected());

    const MqttResult published =
        connection.Publish("quenlo/test/record", "2026-12-18 02:30:00;21.5;-0.25", 1, true, 5000);
    EXPECT_TRUE(published.ok) << published.reason;
    EXPECT_EQ(FirstMessageOn("quenlo/test/record"),
              "1 1 quenlo/test/record 2026-12-18 02:30:00;21.5;-0.25\n");

    connection.Disconnect();
    EXPECT_FALSE(connection.IsConnected());
    const MqttResult afterwards = connection.Publish("quenlo/test/record", "late", 1, false, 1000);
    EXPECT_FALSE(afterwards.ok);
    EXPECT_EQ(afterwards.reason, "not connected");
}

// More messages together than the library keeps on their way at once (20): all of them taken,
// and another client receives them in order.
TEST_F(MosquittoConnectionTest, MessagesPublishedTogetherAllArriveInOrder) {
    const TestBroker broker;
    std::vector<std::string> received;
    mosquitto* subscriber = mosquitto_new("quenlo-test-batch-sub", true, &received);
    ASSERT_NE(subscriber, nullptr);
    mosquitto_message_callback_set(
        subscriber, [](mosquitto*, void* into, const mosquitto_message* m) {
            static_cast<std::vector<std::string>*>(into)->emplace_back(
                static_cast<const char*>(m->payload), static_cast<size_t>(m->payloadlen));
        });
    mosquitto_username_pw_set(subscriber, broker.user.c_str(), broker.password.c_str());
    ASSERT_EQ(mosquitto_connect(subscriber, "127.0.0.1", broker.port, 30), MOSQ_ERR_SUCCESS);
    ASSERT_EQ(mosquitto_subscribe(subscriber, nullptr, "quenlo/test/batch", 1), MOSQ_ERR_SUCCESS);
    for (int turn = 0; turn < 10; ++turn) mosquitto_loop(subscriber, 50, 1);  // the SUBACK

    std::vector<MqttMessage> messages;
    std::vector<std::string> expected;
    for (int i = 0; i < 50; ++i) {
        expected.push_back("record " + std::to_string(i));
        messages.push_back({"quenlo/test/batch", expected.back(), false});
    }
    MosquittoConnection connection;
    ASSERT_TRUE(connection.Connect(RightSettings()).ok);
    const MqttBatchResult result = connection.PublishAll(messages, 5000);
    EXPECT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(result.taken, 50u);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (received.size() < expected.size() && std::chrono::steady_clock::now() < giveUp)
        mosquitto_loop(subscriber, 100, 1);
    mosquitto_destroy(subscriber);
    EXPECT_EQ(received, expected);

    // No time for their answers: said, and fewer than all counted as taken.
    const MqttBatchResult late = connection.PublishAll(messages, 0);
    EXPECT_FALSE(late.ok);
    EXPECT_EQ(late.reason, "no acknowledgement from the broker");
    EXPECT_LT(late.taken, 50u);
}

TEST_F(MosquittoConnectionTest, ALostConnectionIsNoticedAndItsWillPublished) {
    MqttConnectSettings settings = RightSettings();
    settings.clientId = "quenlo-test-will";
    settings.willTopic = "quenlo/test/status";
    settings.willPayload = "lost";
    settings.willRetained = true;
    MosquittoConnection first;
    ASSERT_TRUE(first.Connect(settings).ok);
    ASSERT_TRUE(first.Publish("quenlo/test/status", "running", 1, true, 5000).ok);

    // A second client of the same id takes the session over: the broker ends the first
    // connection as a network fault would, without a DISCONNECT from it.
    MqttConnectSettings usurper = RightSettings();
    usurper.clientId = settings.clientId;
    MosquittoConnection second;
    ASSERT_TRUE(second.Connect(usurper).ok);
    for (int wait = 0; wait < 100 && first.IsConnected(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(first.IsConnected());
    EXPECT_TRUE(second.IsConnected());
    EXPECT_EQ(FirstMessageOn("quenlo/test/status"), "1 1 quenlo/test/status lost\n");
    const MqttResult late = first.Publish("quenlo/test/status", "running", 1, true, 1000);
    EXPECT_EQ(late.reason, "not connected");
}

TEST_F(MosquittoConnectionTest, NoWillAfterADisconnect) {
    MqttConnectSettings settings = RightSettings();
    settings.clientId = "quenlo-test-clean";
    settings.willTopic = "quenlo/test/clean-status";
    settings.willPayload = "lost";
    settings.willRetained = true;
    {
        MosquittoConnection connection;
        ASSERT_TRUE(connection.Connect(settings).ok);
        ASSERT_TRUE(connection.Publish("quenlo/test/clean-status", "stopped", 1, true, 5000).ok);
        connection.Disconnect();
    }
    EXPECT_EQ(FirstMessageOn("quenlo/test/clean-status"), "1 1 quenlo/test/clean-status stopped\n");
}

TEST_F(MosquittoConnectionTest, AMessageTheBrokerNeverAcknowledgesIsSaidAfterTheTimeout) {
    test::FakeBroker broker(test::FakeBroker::Behaviour::Accepts);
    MqttConnectSettings settings = RightSettings();
    settings.port = broker.port();
    MosquittoConnection connection;
    ASSERT_TRUE(connection.Connect(settings).ok);
    const MqttResult result = connection.Publish("quenlo/test/record", "1;2", 1, false, 500);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, "no acknowledgement from the broker");
    EXPECT_FALSE(connection.IsConnected());
}

// A broker that does not answer in time is left without a goodbye, so that it says the will for
// us: a DISCONNECT would tell it that we are gone on purpose, and leave the status "online".
TEST_F(MosquittoConnectionTest, AMessageNotAcknowledgedInTimeLeavesTheWillToTheBroker) {
    MqttConnectSettings settings = RightSettings();
    settings.clientId = "quenlo-test-timeout-will";
    settings.willTopic = "quenlo/test/timeout-status";
    settings.willPayload = "offline";
    settings.willRetained = true;
    MosquittoConnection connection;
    ASSERT_TRUE(connection.Connect(settings).ok);
    ASSERT_TRUE(connection.Publish("quenlo/test/timeout-status", "online", 1, true, 5000).ok);
    // No time at all for the acknowledgement, as after a broker stalled for the whole timeout.
    const MqttResult result = connection.Publish("quenlo/test/timeout-record", "1", 1, false, 0);
    EXPECT_EQ(result.reason, "no acknowledgement from the broker");
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_EQ(FirstMessageOn("quenlo/test/timeout-status"),
              "1 1 quenlo/test/timeout-status offline\n");
}

// A connection that does not come about, and the words it is said in.
struct Refusal {
    const char* what;
    const char* reason;
};

class ConnectionRefusalTest : public MosquittoConnectionTest,
                              public ::testing::WithParamInterface<Refusal> {};

TEST_P(ConnectionRefusalTest, IsSaidInWordsWithoutThePassword) {
    const std::string what = GetParam().what;
    MqttConnectSettings settings = RightSettings();
    std::unique_ptr<test::FakeBroker> fake;
    std::unique_ptr<test::ClosedPort> closed;
    if (what == "wrong password") {
        settings.password = "not-" + settings.password;
    } else if (what == "no user") {
        settings.user.clear();
        settings.password.clear();
    } else if (what == "unknown user") {
        settings.user = "nobody-" + settings.user;
    } else if (what == "nobody listens") {
        closed = std::make_unique<test::ClosedPort>();
        settings.port = closed->port();
    } else if (what == "unknown host") {
        // An empty label: the resolver refuses the name itself, so no query leaves the machine.
        settings.host = "no-such-broker..invalid";
    } else if (what.starts_with("CONNACK ")) {
        const auto code = static_cast<unsigned char>(std::stoi(what.substr(8)));
        fake = std::make_unique<test::FakeBroker>(test::FakeBroker::Behaviour::Refuses, code);
        settings.port = fake->port();
    } else {
        const auto behaviour = what == "silent"    ? test::FakeBroker::Behaviour::Silent
                               : what == "garbage" ? test::FakeBroker::Behaviour::Garbage
                                                   : test::FakeBroker::Behaviour::CutAnswer;
        fake = std::make_unique<test::FakeBroker>(behaviour);
        settings.port = fake->port();
    }

    MosquittoConnection connection;
    const MqttResult result = connection.Connect(settings);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, GetParam().reason);
    EXPECT_FALSE(connection.IsConnected());
    if (!settings.password.empty()) {
        EXPECT_EQ(result.reason.find(settings.password), std::string::npos) << result.reason;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Connect, ConnectionRefusalTest,
    ::testing::Values(
        // The broker's own refusals, from its CONNACK: Mosquitto 2 answers "not authorised" (5)
        // to a wrong password too, where MQTT 3.1.1 would allow "bad user name or password".
        Refusal{"wrong password", "not authorized"}, Refusal{"unknown user", "not authorized"},
        Refusal{"no user", "not authorized"},
        // Each return code of MQTT 3.1.1's CONNACK, from a broker of the test's own.
        Refusal{"CONNACK 1", "the broker does not accept MQTT 3.1.1"},
        Refusal{"CONNACK 2", "the broker refused the client id"},
        Refusal{"CONNACK 3", "the broker is unavailable"},
        Refusal{"CONNACK 4", "bad user name or password"}, Refusal{"CONNACK 5", "not authorized"},
        // The socket's, which the library's own codes do not tell apart; the probe does.
        Refusal{"nobody listens", "connection refused"}, Refusal{"unknown host", "unknown host"},
        // A peer that takes the connection and then is no MQTT broker. The library takes the
        // first bytes of a web server's answer for a packet's header ("HT": 84 bytes to come)
        // and waits for the rest, until the timeout.
        Refusal{"silent", "no answer"}, Refusal{"garbage", "no answer"},
        Refusal{"cut answer", "the broker closed the connection"}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name) c = c == ' ' ? '_' : c;
        return name;
    });

}  // namespace
}  // namespace quenlo
