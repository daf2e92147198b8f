// Publishing a record: its JSON made on the window's thread and handed over, and the publishing
// thread's part of sending it, through a connection that takes every message at once (the
// network's own cost is the broker's and the wire's). The process's CPU time a record, both
// threads, beside BM_TickCompletingARecord's; and the bytes a record takes in MQTT: its PUBLISH
// packet (QoS 1) and the broker's PUBACK, before TCP and IP add theirs.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/Channels.h"
#include "forms/ValueTable.h"
#include "publish/Publisher.h"

namespace {

using namespace quenlo;

// Takes every message at once, counting what the wire would carry.
class CountingConnection final : public MqttConnection {
  public:
    explicit CountingConnection(std::atomic<uint64_t>& sent, std::atomic<uint64_t>& bytes)
        : sent_(sent), bytes_(bytes) {}
    MqttResult Connect(const MqttConnectSettings&) override { return {true, ""}; }
    MqttResult Publish(const std::string& topic, const std::string& payload, int, bool,
                       int) override {
        bytes_ += PublishPacketBytes(topic, payload);
        ++sent_;
        return {true, ""};
    }
    void Disconnect() override {}
    void Drop() override {}
    bool IsConnected() override { return true; }

    // MQTT 3.1.1's PUBLISH at QoS 1: the fixed header's byte and remaining length, the topic
    // with its length, the packet identifier, the payload.
    static uint64_t PublishPacketBytes(const std::string& topic, const std::string& payload) {
        const uint64_t remaining = 2 + topic.size() + 2 + payload.size();
        uint64_t lengthBytes = 1;
        for (uint64_t left = remaining; left >= 128; left /= 128) ++lengthBytes;
        return 1 + lengthBytes + remaining;
    }

  private:
    std::atomic<uint64_t>& sent_;
    std::atomic<uint64_t>& bytes_;
};

std::vector<std::string> Headings() {
    std::vector<std::string> headings;
    for (const auto& channel : DefaultChannels) headings.push_back(HeadingText(channel.Heading));
    return headings;
}

// state.range(0) records go out together: 1, each alone (as every record did before records
// waited for others), or 10, a second's worth at 0.1 s (as they go now).
void BM_Publish_ARecord(benchmark::State& state) {
    std::atomic<uint64_t> sent = 0, bytes = 0;
    const auto together = static_cast<uint64_t>(state.range(0));
    PublisherLimits limits;
    limits.MostAtOnce = together;
    limits.LingerMs = together == 1 ? 0 : 3'600'000;  // only the count sends them
    Publisher publisher([&] { return std::make_unique<CountingConnection>(sent, bytes); }, limits);
    PublishSettings settings;
    settings.Broker = {"broker.lab", 1883};
    settings.Prefix = "quenlo/LAB-PC-03";
    publisher.Start(settings);
    const std::vector<std::string> headings = Headings();
    std::array<double, ChannelCount> values{};
    const LocalTime stamp{2026, 12, 14, 6, 0, 0};
    uint64_t number = 0;
    // Connected first: the "online" on the status topic is not a record's.
    while (sent.load() < 1) std::this_thread::yield();
    const uint64_t before = sent.load(), bytesBefore = bytes.load();
    for (auto _ : state) {
        ++number;
        // Values as the board gives them: counts under the default scales, seven decimals.
        for (int c = 0; c < ChannelCount; ++c)
            values[c] = static_cast<double>((number * 13 + static_cast<uint64_t>(c) * 977) % 4096) *
                        DefaultChannels[static_cast<size_t>(c)].Scale;
        publisher.Record(RecordPayload(number, stamp, headings, values));
        // At the program's own pace the publishing thread wakes for each batch: it is let do
        // so here too, asleep meanwhile, so that the CPU time is both threads' work alone.
        if (number % together == 0)
            while (sent.load() - before < number)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    publisher.Stop(1000);  // sends a last batch not yet full, then "offline"
    state.counters["bytes_per_record"] =
        static_cast<double>(
            bytes.load() - bytesBefore -
            CountingConnection::PublishPacketBytes("quenlo/LAB-PC-03/status", "offline")) /
        static_cast<double>(number);
    state.counters["puback_bytes"] = 4;  // its fixed header, length and the packet identifier
}
BENCHMARK(BM_Publish_ARecord)->Arg(1)->Arg(10)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
