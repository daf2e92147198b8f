// Publishing to the lab's broker beside the acquisition, never in its way: the window's thread
// hands over each record, event and run state (a mutex held for a push, nothing more), and a
// publishing thread of its own connects, sends and waits on the network.
//
// Nothing is lost silently:
// - While the broker cannot be reached, records and events wait in a bounded queue, and go out
//   in order when it is back; past the bound the oldest are dropped and counted.
// - What was sent, what went late and what was dropped is said in lines the window's thread
//   takes (TakeLines) for the message log: once when publishing stops, with the broker's
//   reason, and once when it works again, with the messages (records and events) sent late
//   and dropped.
// - Connecting again waits 1 s, then 2 s, 4 s and on, up to a minute.
// The status topic is retained: "online" once connected, "offline" as the will the broker sends
// when the connection is lost, and at a clean stop. The run's state is retained beside it, the
// latest one alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "publish/MqttConnection.h"
#include "publish/Payloads.h"

namespace quenlo {

struct PublishSettings {
    BrokerAddress Broker;
    std::string Prefix;
    std::string User;
    std::string Password;  // never in a line
    std::string ClientId;
};

struct PublisherLimits {
    // Messages waiting at the most: a week's worth at 1 s, or close to three hours at 0.1 s.
    size_t MostQueued = 100'000;
    // The first wait before connecting again, doubled after each failure up to the last.
    uint32_t FirstRetryMs = 1000;
    uint32_t LastRetryMs = 60'000;
    // A record waits this long at the most for others to go out with it, so that at 0.1 s the
    // publishing thread wakes and the broker answers once a second, not ten times; an event,
    // the run's state and messages late from an outage go at once, and take the records before
    // them along.
    uint32_t LingerMs = 1000;
    // Messages sent together at the most, before their acknowledgements are waited for.
    size_t MostAtOnce = 100;
    int PublishTimeoutMs = 10'000;
    // A start anew waits this long for the connection before to end cleanly, with its "offline";
    // past it that one ends on its own thread, beside the new one.
    uint32_t RestartWaitMs = 250;
    int ConnectTimeoutSeconds = 10;
    // Told of each pause before a try again, on the publishing thread, as it begins; for the
    // tests, which cannot time the pauses.
    std::function<void(uint32_t ms)> Pausing;
};

// The pause before the next try to connect, after one of `ms`: twice as long, up to the last.
uint32_t NextRetryMs(uint32_t ms, const PublisherLimits& limits);

class Publisher {
  public:
    using Limits = PublisherLimits;
    using ConnectionMaker = std::function<std::unique_ptr<MqttConnection>()>;
    // Publishes through a connection `connect` makes at each start, which only that start's
    // publishing thread uses.
    explicit Publisher(ConnectionMaker connect, Limits limits = {});
    // Stops, as Stop does.
    ~Publisher();
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;

    // Begins publishing with `settings`: the thread starts and connects. A publisher going on is
    // stopped first.
    void Start(const PublishSettings& settings);
    // Ends publishing: "offline" and a clean disconnect where the broker is there, and "Publishing
    // to HOST:PORT ended" with what is still queued and not sent. Waits at most `waitMs` for the
    // thread to end (a broker that does not answer may hold it for its timeouts): past that it ends
    // on its own, beside a publisher started anew.
    void Stop(uint32_t waitMs = 0);
    bool Started() const { return state_ != nullptr; }

    // What goes out, from the window's thread; never waits for the network. Nothing while not
    // started.
    void Record(std::string payload);
    void Event(std::string payload);
    // The run's state, retained: the latest replaces one not sent yet.
    void Run(std::string payload);

    // The lines to say in the message log since the last call, oldest first.
    std::vector<std::string> TakeLines();
    // Lines of a publisher stopped still to take, or still to come from a thread not yet ended
    // ("ended" is its last).
    bool Ending() const { return !lines_.empty() || !ending_.empty(); }

    struct Counts {
        uint64_t Sent = 0, Late = 0, Dropped = 0, Queued = 0;
        bool Connected = false;
    };
    Counts Now() const;

  private:
    struct State;
    ConnectionMaker connect_;
    Limits limits_;
    std::shared_ptr<State> state_;    // the thread's, shared while it ends on its own
    std::vector<std::string> lines_;  // said by a publisher stopped, not yet taken
    // Threads stopped that had not ended when Stop returned: their last lines still to take.
    std::vector<std::shared_ptr<State>> ending_;
};

}  // namespace quenlo
