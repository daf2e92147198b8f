// A driver that records every call and answers from a script: the cards it knows, the results
// waiting at offset 0, and a status bit that can be made to stick.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "acquisition/Board.h"
#include "acquisition/BoardDriver.h"

namespace quenlo::test {

struct PortCall {
    enum Op { In8, In16, Out8, Out16 } op;
    int32_t card;
    int32_t offset;
    uint16_t value;  // written value; 0 for reads
    bool operator==(const PortCall&) const = default;
};

inline PortCall W8(int32_t offset, uint16_t value) {
    return {PortCall::Out8, 0, offset, value};
}
inline PortCall W16(int32_t offset, uint16_t value) {
    return {PortCall::Out16, 0, offset, value};
}
inline PortCall R8(int32_t offset) {
    return {PortCall::In8, 0, offset, 0};
}
inline PortCall R16(int32_t offset) {
    return {PortCall::In16, 0, offset, 0};
}

// What IdleBoard writes: counters 1 and 2 to mode 2, then the idle control byte.
inline std::vector<PortCall> IdleSequence() {
    return {W8(11, 0x74), W8(11, 0xB4), W8(4, 0x48)};
}

inline std::ostream& operator<<(std::ostream& os, const PortCall& c) {
    static const char* names[] = {"R8", "R16", "W8", "W16"};
    os << names[c.op] << "(card " << c.card << ", offset " << c.offset;
    if (c.op == PortCall::Out8 || c.op == PortCall::Out16)
        os << ", 0x" << std::hex << c.value << std::dec;
    return os << ")";
}

class FakeDriver : public BoardDriver {
  public:
    struct Card {
        uint32_t deviceId;
        int32_t queryResult = 1;  // the id is stored even when the query "fails"
    };
    std::vector<Card> cards{{BoardDeviceId}};
    std::optional<int32_t> numCards;  // overrides cards.size()
    std::vector<int32_t> queried;
    std::vector<PortCall> calls;
    std::deque<uint16_t> results;
    std::optional<bool> stuckStatus;
    std::function<void()> onStatusRead;
    // Called when a scan starts: the load of counter 2 (offset 10, low then high byte) completes.
    std::function<void()> onScanStart;
    bool simulated = false;  // what IsSimulated says

    bool IsSimulated() override { return simulated; }
    int32_t GetNumCards() override { return numCards.value_or(static_cast<int32_t>(cards.size())); }
    int32_t QueryCardInfo(int32_t card, uint32_t* id, void*, void*, void*) override {
        queried.push_back(card);
        *id = cards.at(card).deviceId;
        return cards.at(card).queryResult;
    }
    uint8_t RelInPortB(int32_t card, int32_t offset) override {
        calls.push_back({PortCall::In8, card, offset, 0});
        if (offset != reg::StatusControl) return 0;
        if (onStatusRead) onStatusRead();
        const bool waiting = stuckStatus.value_or(!results.empty());
        return waiting ? StatusResultWaiting : 0;
    }
    uint16_t RelInPort(int32_t card, int32_t offset) override {
        calls.push_back({PortCall::In16, card, offset, 0});
        if (offset != reg::Result || results.empty()) return 0;
        const uint16_t word = results.front();
        results.pop_front();
        return word;
    }
    int32_t RelOutPortB(int32_t card, int32_t offset, uint8_t value) override {
        calls.push_back({PortCall::Out8, card, offset, value});
        if (offset == reg::PitControl) counter2HighNext_ = false;
        if (offset == reg::CounterBase + 2) {
            if (counter2HighNext_ && onScanStart) onScanStart();
            counter2HighNext_ = !counter2HighNext_;
        }
        return 1;
    }
    int32_t RelOutPort(int32_t card, int32_t offset, uint16_t value) override {
        calls.push_back({PortCall::Out16, card, offset, value});
        return 1;
    }

  private:
    bool counter2HighNext_ = false;

  public:
    // Only the writes, in order; the status polls between them are of no interest to most tests.
    std::vector<PortCall> Writes() const {
        std::vector<PortCall> writes;
        for (const PortCall& c : calls)
            if (c.op == PortCall::Out8 || c.op == PortCall::Out16) writes.push_back(c);
        return writes;
    }
};

}  // namespace quenlo::test
