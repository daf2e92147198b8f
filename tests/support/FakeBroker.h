// A broker of the test's own behind the publisher's connection: what it took, and whether it
// takes anything now, shared with the test's thread; no network.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "publish/MqttConnection.h"

namespace quenlo::test {

// What the broker took, and whether it takes anything now; shared with the test's thread.
struct FakeBroker {
    struct Taken {
        std::string Topic, Payload;
        bool Retained;
        bool operator==(const Taken&) const = default;
    };
    std::mutex Mutex;
    std::vector<Taken> Messages;
    std::vector<Taken> Refused;  // each try the broker hung up on
    std::string Refusal;         // set: the broker cannot be reached, for this reason
    int Connects = 0, Disconnects = 0;
    int Drops = 0;  // connections ended without a word while up: the will published
    // How many messages each PublishAll sent together; under a lock of its own, as a test that
    // holds the broker's lock waits for the publishes to begin.
    std::mutex BatchesMutex;
    std::vector<size_t> Batches;
    std::string Password;
    std::vector<std::string> ClientIds;  // of every connect, in order
    int FailNextPublish = 0;
    std::string RefusesPassword;          // a password the broker refuses at the connect
    std::string HangsUpOn;                // a topic whose every message the broker hangs up on
    std::atomic<int> PublishesBegun = 0;  // counted before the broker's lock is taken
    std::atomic<int> ConnectsBegun = 0;   // likewise
    std::atomic<int> ConnectsHeld = 0;    // connects begun that found HoldsConnect set
    // A connect, a publish or a disconnect begun waits while its flag is set, without the
    // broker's lock: the publisher's own looks at the connection go on meanwhile.
    std::atomic<bool> HoldsConnect = false, HoldsPublish = false, HoldsDisconnect = false;
    std::string HeldTopic;  // set: the publishes held are this topic's alone
    // Connections made on this broker and not yet destroyed. A publisher's thread that ends on
    // its own may outlive the test's publisher: the broker waits for it (a minute at the most),
    // rather than leave it a broker and a mutex that are gone.
    std::atomic<int> Connections = 0;

    FakeBroker() = default;
    FakeBroker(const FakeBroker&) = delete;
    FakeBroker& operator=(const FakeBroker&) = delete;
    ~FakeBroker() {
        HoldsConnect = HoldsPublish = HoldsDisconnect = false;  // a test that failed holding
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (Connections > 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (Connections > 0) {
            // Freed, the broker would leave that thread a mutex that is gone: stop here instead.
            ADD_FAILURE() << "a connection outlives its broker";
            std::abort();
        }
    }
    static void WhileHeld(const std::atomic<bool>& holds) {
        while (holds) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::vector<Taken> Of(const std::string& topic) {
        std::lock_guard lock(Mutex);
        std::vector<Taken> of;
        for (const Taken& m : Messages)
            if (m.Topic == topic) of.push_back(m);
        return of;
    }
};

class FakeConnection : public MqttConnection {
  public:
    explicit FakeConnection(FakeBroker& broker) : broker_(broker) { ++broker_.Connections; }
    ~FakeConnection() override { --broker_.Connections; }
    FakeConnection(const FakeConnection&) = delete;
    FakeConnection& operator=(const FakeConnection&) = delete;
    MqttResult Connect(const MqttConnectSettings& settings) override {
        ++broker_.ConnectsBegun;
        if (broker_.HoldsConnect) {
            ++broker_.ConnectsHeld;
            FakeBroker::WhileHeld(broker_.HoldsConnect);
        }
        std::lock_guard lock(broker_.Mutex);
        ++broker_.Connects;
        broker_.Password = settings.password;
        will_ = {settings.willTopic, settings.willPayload, settings.willRetained};
        broker_.ClientIds.push_back(settings.clientId);
        if (!broker_.RefusesPassword.empty() && settings.password == broker_.RefusesPassword) {
            connected_ = false;
            return {false, "bad user name or password"};
        }
        connected_ = broker_.Refusal.empty();
        return {connected_, broker_.Refusal};
    }
    MqttResult Publish(const std::string& topic, const std::string& payload, int qos, bool retained,
                       int) override {
        ++broker_.PublishesBegun;
        if (broker_.HeldTopic.empty() || topic == broker_.HeldTopic)
            FakeBroker::WhileHeld(broker_.HoldsPublish);
        std::lock_guard lock(broker_.Mutex);
        EXPECT_EQ(qos, 1);
        if (!connected_ || !broker_.Refusal.empty() || broker_.FailNextPublish > 0 ||
            topic == broker_.HangsUpOn) {
            if (broker_.FailNextPublish > 0) --broker_.FailNextPublish;
            connected_ = false;
            broker_.Refused.push_back({topic, payload, retained});
            return {false, "the broker closed the connection"};
        }
        broker_.Messages.push_back({topic, payload, retained});
        return {true, ""};
    }
    MqttBatchResult PublishAll(const std::vector<MqttMessage>& messages, int timeout) override {
        {
            std::lock_guard lock(broker_.BatchesMutex);
            broker_.Batches.push_back(messages.size());
        }
        return MqttConnection::PublishAll(messages, timeout);
    }
    void Disconnect() override {
        FakeBroker::WhileHeld(broker_.HoldsDisconnect);
        std::lock_guard lock(broker_.Mutex);
        ++broker_.Disconnects;
        connected_ = false;
    }
    // A connection left while up is lost to the broker, which publishes the will.
    void Drop() override {
        std::lock_guard lock(broker_.Mutex);
        if (connected_ && !will_.Topic.empty()) {
            ++broker_.Drops;
            broker_.Messages.push_back(will_);
        }
        connected_ = false;
    }
    bool IsConnected() override {
        std::lock_guard lock(broker_.Mutex);
        return connected_ && broker_.Refusal.empty();
    }

  private:
    FakeBroker& broker_;
    bool connected_ = false;
    FakeBroker::Taken will_;
};

}  // namespace quenlo::test
