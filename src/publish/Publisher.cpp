#include "publish/Publisher.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace quenlo {
namespace {

// Tries of one message the broker hangs up on before it is left out.
constexpr int MostTries = 3;

std::string Count(uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

using SteadyClock = std::chrono::steady_clock;

struct Message {
    std::string Topic, Payload;
    bool Retained = false;
    bool Late = false;    // waited through an outage
    bool Urgent = false;  // an event: goes at once, with the records before it
    SteadyClock::time_point Queued{};
};

}  // namespace

// What the window's thread and the publishing thread share, under one mutex; the connection is
// the publishing thread's alone.
struct Publisher::State {
    std::unique_ptr<MqttConnection> Connection;
    PublishSettings Settings;
    PublisherLimits Limits;

    std::mutex Mutex;
    std::condition_variable Wake;
    std::deque<Message> Queue;
    std::optional<Message> Run;
    size_t AheadOfRun = 0;  // messages queued before the run's state, which go out first
    std::vector<std::string> Lines;
    bool Stopping = false, Finished = false;
    bool HandedOver = false;  // its queue went to the start anew
    size_t InFlight = 0;      // the queue's first ones being sent: never dropped meanwhile
    bool Connected = false;
    bool Down = false;           // an outage said and not yet over
    bool CarriedOutage = false;  // a start anew goes on with an outage said before it
    uint64_t Sent = 0, Late = 0, Dropped = 0;
    uint64_t LateSinceDown = 0, DroppedSinceDown = 0;

    std::string Where() const {
        return Settings.Broker.Host + ":" + std::to_string(Settings.Broker.Port);
    }
    void Say(std::string line) {
        std::lock_guard lock(Mutex);
        Lines.push_back(std::move(line));
    }
    // Waits `ms` or until stopped: true when stopped.
    bool WaitOrStop(uint32_t ms) {
        std::unique_lock lock(Mutex);
        if (Stopping) return true;
        if (Limits.Pausing) Limits.Pausing(ms);
        return Wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return Stopping; });
    }
    // The broker lost: said once an outage.
    void Lost(const std::string& reason) {
        std::lock_guard lock(Mutex);
        Connected = false;
        // Handed over, the trouble of this connection is no longer the operator's: the start
        // anew says its own.
        if (Down || HandedOver) return;
        Down = true;
        // Those waiting go out late now, as do those queued until it is over.
        for (Message& waiting : Queue) waiting.Late = true;
        Lines.push_back("Publishing to " + Where() + " stopped: " + reason);
    }
    // A record or an event into the queue, the oldest dropped and counted past its bound.
    void Push(std::string topic, std::string payload, bool urgent) {
        bool wake;
        {
            std::lock_guard lock(Mutex);
            // The oldest not on its way: those being sent may yet reach the broker (and while
            // all are, the queue holds them beside its bound).
            if (Queue.size() >= Limits.MostQueued && Queue.size() > InFlight) {
                Queue.erase(Queue.begin() + static_cast<std::ptrdiff_t>(InFlight));
                if (InFlight < AheadOfRun) --AheadOfRun;
                ++Dropped;
                ++DroppedSinceDown;
            }
            // Late: queued while the broker cannot be reached.
            const bool late = Down && !Connected;
            Queue.push_back(
                {std::move(topic), std::move(payload), false, late, urgent, SteadyClock::now()});
            // The thread woken only where this one changes when the queue is due: waking it for
            // every record, to find it must wait on, costs both threads more than the rest of
            // publishing a record does.
            wake = urgent || late || Queue.size() == 1 || Queue.size() >= Limits.MostAtOnce ||
                   Limits.LingerMs == 0;
        }
        if (wake) Wake.notify_all();
    }
    // Under the mutex: whether the queue's first ones are to go now, and if not, until when
    // they may wait.
    bool QueueDue(SteadyClock::time_point now, SteadyClock::time_point& until) const {
        if (Queue.empty()) return false;
        const Message& first = Queue.front();
        if (first.Late || Queue.size() >= Limits.MostAtOnce) return true;
        const auto due = first.Queued + std::chrono::milliseconds(Limits.LingerMs);
        if (now >= due) return true;
        for (const Message& m : Queue)
            if (m.Urgent) return true;
        until = std::min(until, due);
        return false;
    }
    // Under the mutex: the queue's first ones to send together, marked as on their way; while
    // the run's state waits, only those queued before it.
    std::vector<MqttMessage> BeginBatch() {
        std::vector<MqttMessage> batch;
        if (HandedOver) return batch;  // the queue went to the start anew
        InFlight = std::min(Queue.size(), Limits.MostAtOnce);
        if (Run) InFlight = std::min(InFlight, AheadOfRun);
        batch.reserve(InFlight);
        for (size_t i = 0; i < InFlight; ++i)
            batch.push_back({Queue[i].Topic, Queue[i].Payload, Queue[i].Retained});
        return batch;
    }
    // Under the mutex: the first `taken` of those on their way reached the broker, whatever
    // became of the ones after them.
    void EndBatch(size_t taken) {
        for (size_t i = 0; i < taken && !HandedOver && !Queue.empty(); ++i) {
            if (Queue.front().Late) {
                ++Late;
                ++LateSinceDown;
            }
            Queue.pop_front();
            ++Sent;
            if (AheadOfRun > 0) --AheadOfRun;
        }
        InFlight = 0;
    }
    // Under the mutex: the outage's end said, with what went late and what was dropped, once the
    // ones that waited through it are out; handed over, by the start anew.
    void SayIfBack(bool& wasDown) {
        if (!wasDown || HandedOver || (!Queue.empty() && Queue.front().Late)) return;
        Down = false;
        CarriedOutage = false;
        Lines.push_back("Publishing to " + Where() + " again: " +
                        Count(LateSinceDown, "message sent late", "messages sent late") + ", " +
                        Count(DroppedSinceDown, "dropped", "dropped"));
        LateSinceDown = 0;
        DroppedSinceDown = 0;
        wasDown = false;
    }
    bool Connect();
    void Loop();
};

bool Publisher::State::Connect() {
    MqttConnectSettings connect;
    connect.host = Settings.Broker.Host;
    connect.port = Settings.Broker.Port;
    connect.clientId = Settings.ClientId;
    connect.user = Settings.User;
    connect.password = Settings.Password;
    connect.willTopic = TopicOf(Settings.Prefix, "status");
    connect.willPayload = "offline";
    connect.willRetained = true;
    connect.connectTimeoutSeconds = Limits.ConnectTimeoutSeconds;
    MqttResult result = Connection->Connect(connect);
    if (result.ok)
        result = Connection->Publish(connect.willTopic, "online", 1, true, Limits.PublishTimeoutMs);
    if (!result.ok) {
        Connection->Drop();  // connected but "online" not taken: the will says "offline"
        Lost(result.reason);
        return false;
    }
    std::lock_guard lock(Mutex);
    Connected = true;
    return true;
}

void Publisher::State::Loop() {
    uint32_t retryMs = Limits.FirstRetryMs;
    bool announced = false;  // "Publishing to ..." said
    bool wasDown;            // the late ones of an outage are going out
    {
        // A start anew goes on with the outage of the one before.
        std::lock_guard lock(Mutex);
        wasDown = Down || CarriedOutage;
    }
    int failures = 0;  // of the message first in line, one after another
    for (;;) {
        bool connected;
        {
            std::lock_guard lock(Mutex);
            if (Stopping) break;
            connected = Connected;
        }
        if (!connected || !Connection->IsConnected()) {
            if (connected) Lost("the connection was lost");
            if (!Connect()) {
                wasDown = true;
                if (WaitOrStop(retryMs)) break;
                retryMs = NextRetryMs(retryMs, Limits);
                continue;
            }
            if (!announced) {
                // Handed over while it connected: the start anew says its own.
                std::lock_guard lock(Mutex);
                if (!HandedOver)
                    Lines.push_back("Publishing to " + Where() + " as " + Settings.Prefix);
                announced = true;
            }
        }
        // The next messages: the run's state first, then the queue in order, its records waiting
        // a moment for others to go with them. A lost connection is looked at again every
        // second meanwhile.
        std::optional<Message> run;
        std::vector<MqttMessage> batch;
        {
            std::unique_lock lock(Mutex);
            const auto second = SteadyClock::now() + std::chrono::seconds(1);
            bool due = false;
            while (!Stopping) {
                // The run's state once those queued before it are out, which go at once.
                if (Run) {
                    due = AheadOfRun > 0 && !Queue.empty();
                    break;
                }
                auto until = second;
                const auto now = SteadyClock::now();
                if ((due = QueueDue(now, until)) || now >= second) break;
                Wake.wait_until(lock, until);
            }
            if (Stopping) break;
            if (!Run && !due) continue;
            if (due)
                batch = BeginBatch();
            else
                run = Run;
        }
        bool ok;
        std::string reason;
        size_t taken = 0;
        if (run) {
            const MqttResult result =
                Connection->Publish(run->Topic, run->Payload, 1, true, Limits.PublishTimeoutMs);
            ok = result.ok;
            reason = result.reason;
        } else {
            const MqttBatchResult result = Connection->PublishAll(batch, Limits.PublishTimeoutMs);
            ok = result.ok;
            reason = result.reason;
            taken = std::min(result.taken, batch.size());
        }
        {
            std::lock_guard lock(Mutex);
            EndBatch(taken);
        }
        if (!ok) {
            Connection->Drop();  // the broker says "offline" for us meanwhile
            Lost(reason);
            wasDown = true;
            // A broker that hangs up on one message (one it does not allow, say) is not asked
            // again at once: the pause grows as for a refused connection, and after three tries
            // the message is left out, counted, and said.
            if (taken > 0) failures = 0;  // the one it hung up on is another
            std::string leftOut;
            {
                std::lock_guard lock(Mutex);
                if (++failures >= MostTries && !run && !HandedOver && !Queue.empty()) {
                    leftOut = Queue.front().Topic;
                    Queue.pop_front();
                    if (AheadOfRun > 0) --AheadOfRun;
                    ++Dropped;
                    ++DroppedSinceDown;
                    failures = 0;
                }
            }
            if (!leftOut.empty()) {
                Say("Publishing to " + Where() + ": a message to " + leftOut +
                    " the broker did not take after three tries is left out");
                // The next message is another: tried at once, its pauses its own.
                retryMs = Limits.FirstRetryMs;
                continue;
            }
            if (WaitOrStop(retryMs)) break;
            retryMs = NextRetryMs(retryMs, Limits);
            continue;  // the message stays first in line
        }
        failures = 0;
        retryMs = Limits.FirstRetryMs;  // the broker takes messages again
        std::lock_guard lock(Mutex);
        // A newer state that came meanwhile goes next.
        if (run && Run && Run->Payload == run->Payload) Run.reset();
        SayIfBack(wasDown);
    }
    // A clean stop: "offline" in our own words, then the connection ended (which sends no will).
    // Stopped for a start anew, it says "offline" too: before the new "online" where it ends in
    // time, and otherwise never, since the new connection (of the same client id) makes the
    // broker end this one first; where the new one is refused, "offline" stays.
    bool connected;
    {
        std::lock_guard lock(Mutex);
        connected = Connected;
    }
    if (connected && Connection->IsConnected()) {
        // The records still waiting for others to go with them, then the run's last state
        // ("stopped" at a close), then "offline".
        std::vector<MqttMessage> batch;
        {
            std::lock_guard lock(Mutex);
            batch = BeginBatch();
        }
        bool sent = true;
        if (!batch.empty()) {
            const MqttBatchResult result = Connection->PublishAll(batch, Limits.PublishTimeoutMs);
            sent = result.ok;
            std::lock_guard lock(Mutex);
            EndBatch(std::min(result.taken, batch.size()));
        }
        std::optional<Message> run;
        {
            std::lock_guard lock(Mutex);
            // Back just before the stop: the late ones have gone with those lingering; where
            // the broker failed them, what was not sent is said as the end.
            if (sent) SayIfBack(wasDown);
            run = Run;
        }
        if (run) Connection->Publish(run->Topic, run->Payload, 1, true, Limits.PublishTimeoutMs);
        Connection->Publish(TopicOf(Settings.Prefix, "status"), "offline", 1, true,
                            Limits.PublishTimeoutMs);
    }
    Connection->Disconnect();
    std::lock_guard lock(Mutex);
    Connected = false;
    if (!HandedOver)
        Lines.push_back(
            "Publishing to " + Where() + " ended" +
            (Queue.empty() ? std::string()
                           : ": " + Count(Queue.size(), "message not sent", "messages not sent")));
    Finished = true;
    Wake.notify_all();
}

uint32_t NextRetryMs(uint32_t ms, const PublisherLimits& limits) {
    return ms >= limits.LastRetryMs / 2 ? limits.LastRetryMs : std::max<uint32_t>(ms * 2, 1);
}

Publisher::Publisher(ConnectionMaker connect, Limits limits)
    : connect_(std::move(connect)), limits_(limits) {}

Publisher::~Publisher() {
    Stop(static_cast<uint32_t>(limits_.PublishTimeoutMs));
}

void Publisher::Start(const PublishSettings& settings) {
    auto next = std::make_shared<State>();
    if (state_) {
        // Publishing anew with other settings: the connection before is ended first, cleanly,
        // with its "offline", where the broker lets it within a moment. What it had not sent,
        // and the outage it had said, go on with the new one. The message it has on its way
        // goes with them and is sent again (QoS 1's repeat, as after a reconnect), since the
        // broker before may never take it.
        {
            std::lock_guard lock(state_->Mutex);
            // The outage goes on where the broker is the same; another broker's trouble is its
            // own, and said.
            const bool sameBroker = state_->Settings.Broker.Host == settings.Broker.Host &&
                                    state_->Settings.Broker.Port == settings.Broker.Port;
            state_->HandedOver = true;
            next->Queue = std::move(state_->Queue);
            state_->Queue.clear();
            // One that was back and sending what waited has no outage going on: the new
            // connection's trouble is said, and its sending of the rest ends the one before.
            next->Down = state_->Down && !state_->Connected && sameBroker;
            // Carried on through one start anew after another, until its end is said.
            next->CarriedOutage = state_->Down || state_->CarriedOutage;
            next->Sent = state_->Sent;
            next->Late = state_->Late;
            next->Dropped = state_->Dropped;
            next->LateSinceDown = state_->LateSinceDown;
            next->DroppedSinceDown = state_->DroppedSinceDown;
        }
        Stop(limits_.RestartWaitMs);
    }
    state_ = std::move(next);
    state_->Connection = connect_();
    state_->Settings = settings;
    state_->Limits = limits_;
    std::thread([state = state_] { state->Loop(); }).detach();
}

void Publisher::Stop(uint32_t waitMs) {
    if (!state_) return;
    const std::shared_ptr<State> state = std::move(state_);
    std::unique_lock lock(state->Mutex);
    state->Stopping = true;
    state->Wake.notify_all();
    state->Wake.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return state->Finished; });
    for (std::string& line : state->Lines) lines_.push_back(std::move(line));
    state->Lines.clear();
    // One held by a broker that does not answer ends on its own; its last words are taken later.
    if (!state->Finished) ending_.push_back(state);
}

std::vector<std::string> Publisher::TakeLines() {
    std::vector<std::string> lines = std::exchange(lines_, {});
    for (auto it = ending_.begin(); it != ending_.end();) {
        std::lock_guard lock((*it)->Mutex);
        for (std::string& line : (*it)->Lines) lines.push_back(std::move(line));
        (*it)->Lines.clear();
        it = (*it)->Finished ? ending_.erase(it) : it + 1;
    }
    if (state_) {
        std::lock_guard lock(state_->Mutex);
        for (std::string& line : state_->Lines) lines.push_back(std::move(line));
        state_->Lines.clear();
    }
    return lines;
}

Publisher::Counts Publisher::Now() const {
    if (!state_) return {};
    std::lock_guard lock(state_->Mutex);
    return {state_->Sent, state_->Late, state_->Dropped, state_->Queue.size(), state_->Connected};
}

void Publisher::Record(std::string payload) {
    if (state_) state_->Push(TopicOf(state_->Settings.Prefix, "record"), std::move(payload), false);
}

void Publisher::Event(std::string payload) {
    if (state_) state_->Push(TopicOf(state_->Settings.Prefix, "event"), std::move(payload), true);
}

void Publisher::Run(std::string payload) {
    if (!state_) return;
    {
        std::lock_guard lock(state_->Mutex);
        state_->Run = Message{TopicOf(state_->Settings.Prefix, "run"), std::move(payload), true};
        state_->AheadOfRun = state_->Queue.size();  // the records before it go first
    }
    state_->Wake.notify_all();
}

}  // namespace quenlo
