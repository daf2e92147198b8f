// The publishing thread against a broker of the test's own: everything in order, the status
// and the run's state retained, an outage said once with its reason and its end with what was
// late and dropped, nothing lost within the bound, and the password in no line. The real broker
// is MosquittoConnectionTest's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "publish/Publisher.h"
#include "support/FakeBroker.h"

namespace quenlo {
namespace {

using test::FakeBroker;
using test::FakeConnection;
using ::testing::ElementsAre;

class PublisherTest : public ::testing::Test {
  protected:
    PublisherTest() {
        limits.FirstRetryMs = 1;
        limits.LastRetryMs = 4;
        limits.LingerMs = 0;  // every record at once, but where a test has them wait
        // A start anew waits for the connection before to end, as it does in time on an idle
        // machine: the order the broker sees does not hang on how busy the machine is.
        limits.RestartWaitMs = 60'000;
        settings.Broker = {"broker.lab", 1883};
        settings.Prefix = "quenlo/PC";
        settings.User = "lab";
        settings.Password = "s3cret-pass";
    }
    Publisher Make() {
        return Publisher([this] { return std::make_unique<FakeConnection>(broker); }, limits);
    }
    // Waits (a real minute at the most) until `done` holds.
    static void Until(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), giveUp);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::vector<std::string> Records() {
        std::vector<std::string> payloads;
        for (const auto& m : broker.Of("quenlo/PC/record")) payloads.push_back(m.Payload);
        return payloads;
    }
    std::vector<std::string> lines;
    void Take(Publisher& publisher) {
        for (std::string& line : publisher.TakeLines()) lines.push_back(std::move(line));
    }

    FakeBroker broker;
    PublisherLimits limits;
    PublishSettings settings;

    // A publisher whose every start connects to a broker of its own, in turn, and what it said;
    // for the starts anew, whose connection before a broker of the test's holds. The brokers
    // outlive the publisher, whose threads use them.
    struct StartsAnew {
        explicit StartsAnew(PublisherLimits limits)
            : publisher(
                  [this]() -> std::unique_ptr<MqttConnection> {
                      return std::make_unique<FakeConnection>(brokers[made++]);
                  },
                  WithoutWaiting(std::move(limits))) {}
        static PublisherLimits WithoutWaiting(PublisherLimits limits) {
            limits.RestartWaitMs = 0;  // the connection before is held: not waited for
            return limits;
        }
        void Take() {
            for (std::string& line : publisher.TakeLines()) said.push_back(std::move(line));
        }
        // The first broker refuses until the outage is said with "1" waiting, then takes the
        // connection and holds "1" on its way: back, and sending what waited.
        void BackFromAnOutageSendingTheLateOne(const PublishSettings& settings) {
            FakeBroker& first = brokers[0];
            first.Refusal = "connection refused";
            first.HeldTopic = "quenlo/PC/record";
            first.HoldsPublish = true;
            publisher.Start(settings);
            publisher.Record("1");
            Until([&] {
                Take();
                return !said.empty();  // the outage said
            });
            {
                std::lock_guard lock(first.Mutex);
                first.Refusal.clear();
            }
            Until([&] { return first.PublishesBegun >= 2; });  // "online", then "1", held
        }
        void UntilEnded(FakeBroker& broker) {
            Until([&] {
                std::lock_guard lock(broker.Mutex);
                return broker.Disconnects == 1;
            });
        }

        FakeBroker brokers[4];
        size_t made = 0;
        Publisher publisher;
        std::vector<std::string> said;
    };
};

TEST_F(PublisherTest, EverythingGoesOutInOrderWithTheStatusAndTheRunRetained) {
    Publisher publisher = Make();
    publisher.Record("before the start: not published");
    publisher.Start(settings);
    publisher.Run("{\"state\":\"acquiring\"}");
    for (int n = 1; n <= 100; ++n) publisher.Record(std::to_string(n));
    publisher.Event("an alarm");
    Until([&] { return broker.Of("quenlo/PC/event").size() == 1; });
    publisher.Stop(60'000);
    Take(publisher);

    std::vector<std::string> expected;
    for (int n = 1; n <= 100; ++n) expected.push_back(std::to_string(n));
    EXPECT_EQ(Records(), expected);
    EXPECT_THAT(broker.Of("quenlo/PC/status"),
                ElementsAre(FakeBroker::Taken{"quenlo/PC/status", "online", true},
                            FakeBroker::Taken{"quenlo/PC/status", "offline", true}));
    EXPECT_THAT(broker.Of("quenlo/PC/run"),
                ElementsAre(FakeBroker::Taken{"quenlo/PC/run", "{\"state\":\"acquiring\"}", true}));
    EXPECT_THAT(lines, ElementsAre("Publishing to broker.lab:1883 as quenlo/PC",
                                   "Publishing to broker.lab:1883 ended"));
    EXPECT_EQ(broker.Password, "s3cret-pass") << "the password reaches the broker";
    EXPECT_FALSE(publisher.Started());
}

TEST_F(PublisherTest, AnOutageIsSaidOnceAndItsEndWithWhatWasLateAndDropped) {
    limits.MostQueued = 3;
    broker.Refusal = "bad user name or password";
    Publisher publisher = Make();
    publisher.Start(settings);
    for (int n = 1; n <= 5; ++n) publisher.Record(std::to_string(n));
    Until([&] {
        std::lock_guard lock(broker.Mutex);
        return broker.Connects >= 20;  // many tries, one line
    });
    Take(publisher);
    EXPECT_THAT(lines,
                ElementsAre("Publishing to broker.lab:1883 stopped: bad user name or password"));
    EXPECT_EQ(publisher.Now().Dropped, 2u) << "past the bound, the oldest";

    {
        std::lock_guard lock(broker.Mutex);
        broker.Refusal.clear();
    }
    Until([&] { return Records().size() == 3; });
    publisher.Record("6");
    Until([&] { return Records().size() == 4; });
    Take(publisher);
    EXPECT_THAT(Records(), ElementsAre("3", "4", "5", "6"));
    EXPECT_THAT(
        lines, ElementsAre("Publishing to broker.lab:1883 stopped: bad user name or password",
                           "Publishing to broker.lab:1883 as quenlo/PC",
                           "Publishing to broker.lab:1883 again: 3 messages sent late, 2 dropped"));
    for (const std::string& line : lines) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

// The broker back just as publishing stops: the late ones go with the stop, and the outage's end
// is said before "ended".
TEST_F(PublisherTest, AnOutageOverJustAsPublishingStopsIsSaidOver) {
    broker.Refusal = "connection refused";
    Publisher publisher = Make();
    publisher.Start(settings);
    publisher.Record("1");
    Until([&] {
        Take(publisher);
        return !lines.empty();
    });
    broker.HoldsConnect = true;
    Until([&] { return broker.ConnectsHeld > 0; });  // a try held, which will get through
    {
        std::lock_guard lock(broker.Mutex);
        broker.Refusal.clear();
    }
    publisher.Stop(0);
    broker.HoldsConnect = false;
    Until([&] {
        Take(publisher);
        return lines.back() == "Publishing to broker.lab:1883 ended";
    });
    EXPECT_THAT(Records(), ElementsAre("1"));
    EXPECT_THAT(lines,
                ElementsAre("Publishing to broker.lab:1883 stopped: connection refused",
                            "Publishing to broker.lab:1883 as quenlo/PC",
                            "Publishing to broker.lab:1883 again: 1 message sent late, 0 dropped",
                            "Publishing to broker.lab:1883 ended"));
}

TEST_F(PublisherTest, ARecordTheBrokerDidNotTakeGoesAgainFirst) {
    Publisher publisher = Make();
    publisher.Start(settings);
    publisher.Record("1");
    Until([&] { return Records().size() == 1; });
    {
        // Both queued while the broker still seems there: the first try of "2" fails after.
        std::lock_guard lock(broker.Mutex);
        broker.FailNextPublish = 1;
        publisher.Record("2");
        publisher.Record("3");
    }
    Until([&] { return Records().size() == 3; });
    Take(publisher);
    EXPECT_THAT(Records(), ElementsAre("1", "2", "3"));
    EXPECT_THAT(
        lines,
        ElementsAre("Publishing to broker.lab:1883 as quenlo/PC",
                    "Publishing to broker.lab:1883 stopped: the broker closed the connection",
                    "Publishing to broker.lab:1883 again: 2 messages sent late, 0 dropped"));
}

TEST_F(PublisherTest, AStartAnewSaysNoOfflineAfterItsOnlineAndAStopNotWaitedForIsStillSaid) {
    Publisher publisher = Make();
    publisher.Start(settings);
    Until([&] { return broker.Of("quenlo/PC/status").size() == 1; });
    settings.Prefix = "quenlo/PC";  // other settings, the same topics
    publisher.Start(settings);
    // The one before has said "offline" as it ended; then the new one's "online".
    Until([&] { return broker.Of("quenlo/PC/status").size() == 3; });
    publisher.Record("after");
    Until([&] { return Records().size() == 1; });
    // Not waited for: its last line comes with a later take.
    publisher.Stop(0);
    Until([&] {
        Take(publisher);
        return !lines.empty() && lines.back() == "Publishing to broker.lab:1883 ended";
    });
    EXPECT_THAT(broker.Of("quenlo/PC/status"),
                ElementsAre(FakeBroker::Taken{"quenlo/PC/status", "online", true},
                            FakeBroker::Taken{"quenlo/PC/status", "offline", true},
                            FakeBroker::Taken{"quenlo/PC/status", "online", true},
                            FakeBroker::Taken{"quenlo/PC/status", "offline", true}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Publishing to broker.lab:1883 ended"), 1)
        << "the connection before ended for the new one, unsaid";
}

TEST_F(PublisherTest, AtTheBoundTheOneOnItsWayIsNeverTheOneDropped) {
    limits.MostQueued = 2;
    Publisher publisher = Make();
    publisher.Start(settings);
    Until([&] { return broker.Of("quenlo/PC/status").size() == 1; });
    // The broker holds "1" while "2" and "3" come: the bound drops "2", not "1".
    broker.HoldsPublish = true;
    const int begun = broker.PublishesBegun;
    publisher.Record("1");
    Until([&] { return broker.PublishesBegun != begun; });
    publisher.Record("2");
    publisher.Record("3");
    broker.HoldsPublish = false;
    Until([&] { return Records().size() == 2; });
    EXPECT_THAT(Records(), ElementsAre("1", "3"));
    EXPECT_EQ(publisher.Now().Dropped, 1u);
    // Counted once the broker's answer is back with the publishing thread, a moment after it
    // took "3".
    Until([&] { return publisher.Now().Sent == 2u; });
}

TEST_F(PublisherTest, AStartAnewDuringAnOutageKeepsWhatWaitsAndSaysItsEnd) {
    broker.Refusal = "connection refused";
    Publisher publisher = Make();
    publisher.Start(settings);
    for (const char* record : {"1", "2", "3"}) publisher.Record(record);
    Until([&] {
        Take(publisher);
        return !lines.empty();
    });
    settings.Broker = {"broker.lab", 1884};  // the operator mends the address
    publisher.Start(settings);
    {
        std::lock_guard lock(broker.Mutex);
        broker.Refusal.clear();
    }
    Until([&] { return Records().size() == 3; });
    Until([&] {
        Take(publisher);
        return lines.back().find(" again: ") != std::string::npos;
    });
    EXPECT_THAT(Records(), ElementsAre("1", "2", "3"));
    EXPECT_EQ(lines.back(), "Publishing to broker.lab:1884 again: 3 messages sent late, 0 dropped");
}

TEST_F(PublisherTest, AMessageTheBrokerHangsUpOnIsTriedThreeTimesWithPausesThenLeftOut) {
    limits.FirstRetryMs = 20;
    limits.LastRetryMs = 1000;
    std::mutex pausesMutex;
    std::vector<uint32_t> pauses;
    limits.Pausing = [&](uint32_t ms) {
        std::lock_guard lock(pausesMutex);
        pauses.push_back(ms);
    };
    broker.HangsUpOn = "quenlo/PC/event";
    Publisher publisher = Make();
    publisher.Start(settings);
    publisher.Event("not allowed");
    publisher.Record("1");
    Until([&] { return Records().size() == 1; });
    Take(publisher);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Publishing to broker.lab:1883: a message to quenlo/PC/event the broker "
                         "did not take after three tries is left out"),
              1);
    EXPECT_EQ(publisher.Now().Dropped, 1u);
    {
        // Growing between the tries of the one message; the next message's first try is not
        // held back by them.
        std::lock_guard lock(pausesMutex);
        EXPECT_THAT(pauses, ElementsAre(20, 40));
    }
    std::lock_guard lock(broker.Mutex);
    EXPECT_LE(broker.Connects, 4) << "a connection a try, not a storm";
}

TEST_F(PublisherTest, APrefixChangedWhilePublishingLeavesTheOldOneOffline) {
    Publisher publisher = Make();
    publisher.Start(settings);
    Until([&] { return broker.Of("quenlo/PC/status").size() == 1; });
    settings.Prefix = "lab/PC";
    publisher.Start(settings);
    Until([&] { return broker.Of("lab/PC/status").size() == 1; });
    publisher.Stop(60'000);
    EXPECT_THAT(broker.Of("quenlo/PC/status"),
                ElementsAre(FakeBroker::Taken{"quenlo/PC/status", "online", true},
                            FakeBroker::Taken{"quenlo/PC/status", "offline", true}));
    EXPECT_THAT(broker.Of("lab/PC/status"),
                ElementsAre(FakeBroker::Taken{"lab/PC/status", "online", true},
                            FakeBroker::Taken{"lab/PC/status", "offline", true}));
}

// The password mistyped while publishing: the connection before says "offline" as it ends, and
// the new one, refused, never says "online".
TEST_F(PublisherTest, APasswordMistypedWhilePublishingLeavesTheStatusOffline) {
    broker.RefusesPassword = "wrong";
    Publisher publisher = Make();
    publisher.Start(settings);
    Until([&] { return broker.Of("quenlo/PC/status").size() == 1; });
    settings.Password = "wrong";
    publisher.Start(settings);
    Until([&] {
        std::lock_guard lock(broker.Mutex);
        return broker.Connects >= 3;  // refused, and tried again
    });
    publisher.Stop(60'000);
    EXPECT_THAT(broker.Of("quenlo/PC/status"),
                ElementsAre(FakeBroker::Taken{"quenlo/PC/status", "online", true},
                            FakeBroker::Taken{"quenlo/PC/status", "offline", true}));
}

// The run's state goes after the records queued before it, at once, and not before them; those
// queued after it wait for others as records do.
TEST_F(PublisherTest, TheRunsStateGoesAtOnceAfterTheRecordsBeforeIt) {
    limits.LingerMs = 3'600'000;
    Publisher publisher = Make();
    publisher.Start(settings);
    Until([&] { return broker.Of("quenlo/PC/status").size() == 1; });
    publisher.Record("1");
    publisher.Record("2");
    publisher.Run("{\"state\":\"stopped\"}");
    publisher.Record("3");
    Until([&] { return broker.Of("quenlo/PC/run").size() == 1; });
    std::vector<std::string> order;
    {
        std::lock_guard lock(broker.Mutex);
        for (const auto& m : broker.Messages) order.push_back(m.Topic + " " + m.Payload);
    }
    EXPECT_THAT(order, ElementsAre("quenlo/PC/status online", "quenlo/PC/record 1",
                                   "quenlo/PC/record 2", "quenlo/PC/run {\"state\":\"stopped\"}"));
    publisher.Stop(60'000);
    EXPECT_THAT(Records(), ElementsAre("1", "2", "3")) << "the one after it, sent at the stop";
}

// A field entered while a record is on its way: every record goes out in order, the one on its
// way sent again by the new connection (QoS 1's repeat) whether the connection before gets it
// through or not; the connection before says nothing of its trouble, which is no longer the
// operator's.
TEST_F(PublisherTest, ARecordOnItsWayAtAStartAnewGoesOutInOrder) {
    for (const bool getsThrough : {true, false}) {
        SCOPED_TRACE(getsThrough ? "the connection before gets it through" : "it fails");
        StartsAnew starts(limits);
        // The connection before, and the ones of the start anew.
        FakeBroker &first = starts.brokers[0], &later = starts.brokers[1];
        Publisher& publisher = starts.publisher;
        publisher.Start(settings);
        Until([&] { return first.Of("quenlo/PC/status").size() == 1; });
        first.HoldsPublish = true;  // the broker slow to answer "1"
        const int begun = first.PublishesBegun;
        publisher.Record("1");
        Until([&] { return first.PublishesBegun != begun; });
        if (!getsThrough) {
            std::lock_guard lock(first.Mutex);
            first.FailNextPublish = 1;
        }
        publisher.Start(settings);
        first.HoldsPublish = false;
        publisher.Record("2");
        Until([&] { return later.Of("quenlo/PC/record").size() == 2; });
        publisher.Stop(60'000);
        // The connection before ends on its own thread, once the broker has answered "1": on a
        // busy machine, after the new one has sent everything.
        starts.UntilEnded(first);
        std::vector<std::string> records;
        for (FakeBroker* broker : {&first, &later})
            for (const auto& m : broker->Of("quenlo/PC/record")) records.push_back(m.Payload);
        if (getsThrough)
            EXPECT_THAT(records, ElementsAre("1", "1", "2"));
        else
            EXPECT_THAT(records, ElementsAre("1", "2"));
        EXPECT_THAT(publisher.TakeLines(), ElementsAre("Publishing to broker.lab:1883 as quenlo/PC",
                                                       "Publishing to broker.lab:1883 as quenlo/PC",
                                                       "Publishing to broker.lab:1883 ended"));
    }
}

// The connection before, handed over to a start anew while it connects or while it sends what
// waited through an outage, gets through after all: only the new one says it publishes and that
// the outage is over, and the one before ends with its "offline".
TEST_F(PublisherTest, AConnectionHandedOverSaysNothingOfWhatItGetsThrough) {
    for (const bool inAnOutage : {false, true}) {
        SCOPED_TRACE(inAnOutage ? "sending the late ones" : "connecting");
        StartsAnew starts(limits);
        FakeBroker &first = starts.brokers[0], &later = starts.brokers[1];
        if (inAnOutage) {
            starts.BackFromAnOutageSendingTheLateOne(settings);
        } else {
            first.HoldsConnect = true;
            starts.publisher.Start(settings);
            Until([&] { return first.ConnectsBegun == 1; });
        }
        starts.publisher.Start(settings);
        Until([&] { return later.Of("quenlo/PC/status").size() == 1; });
        first.HoldsConnect = first.HoldsPublish = false;
        starts.UntilEnded(first);
        // The late one sent by the new connection before the stop, which would take it along.
        if (inAnOutage) Until([&] { return later.Of("quenlo/PC/record").size() == 1; });
        starts.publisher.Stop(60'000);
        starts.Take();
        std::vector<std::string> expected;
        if (inAnOutage) {
            // The one before said it publishes before it was handed over, and the new one says
            // it again, as at any start anew.
            expected.push_back("Publishing to broker.lab:1883 stopped: connection refused");
            expected.push_back("Publishing to broker.lab:1883 as quenlo/PC");
        }
        expected.push_back("Publishing to broker.lab:1883 as quenlo/PC");
        if (inAnOutage)
            expected.push_back(
                "Publishing to broker.lab:1883 again: 1 message sent late, 0 dropped");
        expected.push_back("Publishing to broker.lab:1883 ended");
        EXPECT_EQ(starts.said, expected);
        EXPECT_THAT(first.Of("quenlo/PC/status"),
                    ElementsAre(FakeBroker::Taken{"quenlo/PC/status", "online", true},
                                FakeBroker::Taken{"quenlo/PC/status", "offline", true}));
    }
}

// The operator mistypes the password while the broker, back from an outage, takes what waited
// through it: the new connection's refusal is said, not taken for the outage before.
TEST_F(PublisherTest, ARefusalAfterAStartAnewWhileTheLateOnesGoOutIsSaid) {
    StartsAnew starts(limits);
    FakeBroker &first = starts.brokers[0], &later = starts.brokers[1];
    later.RefusesPassword = "wrong";
    starts.BackFromAnOutageSendingTheLateOne(settings);
    settings.Password = "wrong";
    starts.publisher.Start(settings);
    Until([&] {
        std::lock_guard lock(later.Mutex);
        return later.Connects >= 2;  // refused, and tried again
    });
    first.HoldsPublish = false;
    starts.UntilEnded(first);
    starts.publisher.Stop(60'000);
    starts.Take();
    EXPECT_THAT(starts.said,
                ElementsAre("Publishing to broker.lab:1883 stopped: connection refused",
                            "Publishing to broker.lab:1883 as quenlo/PC",
                            "Publishing to broker.lab:1883 stopped: bad user name or password",
                            "Publishing to broker.lab:1883 ended: 1 message not sent"));
}

// Two starts anew while the broker, back from an outage, takes what waited through it: the last
// connection says the outage's end, once, when it has sent the rest, and a start anew after that
// has no outage to carry.
TEST_F(PublisherTest, AnOutageCarriedThroughTwoStartsAnewIsSaidOverOnce) {
    StartsAnew starts(limits);
    FakeBroker &first = starts.brokers[0], &second = starts.brokers[1], &third = starts.brokers[2];
    std::vector<std::string>& said = starts.said;
    second.HoldsConnect = true;
    starts.BackFromAnOutageSendingTheLateOne(settings);
    starts.publisher.Start(settings);  // the second, held as it connects
    Until([&] { return second.ConnectsHeld > 0; });
    starts.publisher.Start(settings);
    Until([&] { return third.Of("quenlo/PC/record").size() == 1; });
    first.HoldsPublish = false;
    second.HoldsConnect = false;
    Until([&] {
        starts.Take();
        return said.back().find(" again: ") != std::string::npos;
    });
    starts.publisher.Start(settings);
    starts.publisher.Record("2");
    Until([&] { return starts.brokers[3].Of("quenlo/PC/record").size() == 1; });
    starts.publisher.Stop(60'000);
    starts.UntilEnded(first);
    starts.UntilEnded(second);
    starts.Take();
    EXPECT_EQ(std::count_if(said.begin(), said.end(),
                            [](const std::string& line) {
                                return line.find(" again: ") != std::string::npos;
                            }),
              1)
        << ::testing::PrintToString(said);
    EXPECT_EQ(std::count(said.begin(), said.end(),
                         "Publishing to broker.lab:1883 again: 1 message sent late, 0 dropped"),
              1);
    EXPECT_EQ(said.back(), "Publishing to broker.lab:1883 ended");
}

// The broker back just as publishing stops, but failing what goes with the stop: no end of the
// outage is said, only what was not sent.
TEST_F(PublisherTest, AStopWhoseLastSendFailsSaysNoOutageOver) {
    StartsAnew starts(limits);
    FakeBroker &first = starts.brokers[0], &later = starts.brokers[1];
    later.HangsUpOn = "quenlo/PC/event";
    later.HoldsConnect = true;
    starts.BackFromAnOutageSendingTheLateOne(settings);
    starts.publisher.Start(settings);
    Until([&] { return later.ConnectsHeld > 0; });
    // The late record, then an event queued since, which the broker hangs up on.
    starts.publisher.Event("an alarm");
    starts.publisher.Stop(0);
    first.HoldsPublish = false;
    later.HoldsConnect = false;
    Until([&] {
        starts.Take();
        return starts.said.back().starts_with("Publishing to broker.lab:1883 ended");
    });
    EXPECT_THAT(later.Of("quenlo/PC/record"),
                ElementsAre(FakeBroker::Taken{"quenlo/PC/record", "1", false}));
    EXPECT_THAT(starts.said,
                ElementsAre("Publishing to broker.lab:1883 stopped: connection refused",
                            "Publishing to broker.lab:1883 as quenlo/PC",
                            "Publishing to broker.lab:1883 as quenlo/PC",
                            "Publishing to broker.lab:1883 ended: 1 message not sent"));
}

// Records wait for others to go with them, up to the most sent at once; an event takes those
// before it along at once; a clean stop sends those waiting before "offline".
TEST_F(PublisherTest, RecordsGoOutTogetherAndAnEventOrAStopTakesThemAlong) {
    limits.LingerMs = 3'600'000;  // longer than any test: only the count, an event or a stop
    limits.MostAtOnce = 3;
    const auto batches = [&] {
        std::lock_guard lock(broker.BatchesMutex);
        return broker.Batches;
    };
    Publisher publisher = Make();
    publisher.Start(settings);
    Until([&] { return broker.Of("quenlo/PC/status").size() == 1; });
    for (const char* record : {"1", "2", "3", "4"}) publisher.Record(record);
    Until([&] { return Records().size() == 3; });
    EXPECT_THAT(batches(), ElementsAre(3));
    publisher.Event("alarm");
    Until([&] { return broker.Of("quenlo/PC/event").size() == 1; });
    EXPECT_THAT(batches(), ElementsAre(3, 2));
    publisher.Record("5");
    publisher.Stop(60'000);
    EXPECT_THAT(Records(), ElementsAre("1", "2", "3", "4", "5"));
    EXPECT_THAT(batches(), ElementsAre(3, 2, 1));
    EXPECT_EQ(broker.Of("quenlo/PC/status").back().Payload, "offline");
    Take(publisher);
    EXPECT_EQ(lines.back(), "Publishing to broker.lab:1883 ended") << "nothing left unsent";
}

TEST(PublisherRetryTest, ThePauseDoublesUpToAMinute) {
    const PublisherLimits limits;
    std::vector<uint32_t> pauses{limits.FirstRetryMs};
    while (pauses.size() < 10) pauses.push_back(NextRetryMs(pauses.back(), limits));
    EXPECT_THAT(pauses,
                ElementsAre(1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000, 60000));
}

}  // namespace
}  // namespace quenlo
