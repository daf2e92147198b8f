#include "acquisition/Board.h"

#include "platform/FloatingPoint.h"

namespace quenlo {

BoardTimeoutError::BoardTimeoutError(int channel)
    : Failure("The DQ-7300 did not deliver a result for channel " +
              std::string(1, ChannelDigit(channel))) {}

bool Board::Discover() {
    const int32_t count = driver_.GetNumCards();
    bool found = false;
    for (int32_t card = 0; card < count && !found; ++card) {
        uint32_t deviceId;  // meaningless unless the query succeeds
        if (driver_.QueryCardInfo(card, &deviceId, nullptr, nullptr, nullptr) != 0 &&
            deviceId == BoardDeviceId) {
            state_.CardNum = card;
            found = true;
        }
    }
    // A driver DLL built by another compiler may set the x87 unit its own way when it is first
    // called; the program's arithmetic needs it back.
    UseDoublePrecision();
    return found;
}

void Board::WriteCounterMode(int counter, int mode) {
    Out8(reg::PitControl, PitSelect(counter) | PitLowThenHigh | PitMode(mode));
}

void Board::LoadCounter(int counter, uint16_t count) {
    Out8(reg::CounterBase + counter, static_cast<uint8_t>(count & 0xFF));
    Out8(reg::CounterBase + counter, static_cast<uint8_t>(count >> 8));
}

void Board::IdleBoard() {
    WriteCounterMode(PacerFirst, RateGenerator);
    WriteCounterMode(PacerSecond, RateGenerator);
    Out8(reg::StatusControl, ControlIdle);
}

void Board::LoadScanList() {
    for (const TChannelSetting& channel : state_.Channels) Out16(reg::ScanList, channel.ConfigWord);
    In8(reg::ScanList);  // the board expects this read after a list; its value means nothing
}

void Board::Arm() {
    Out8(reg::StatusControl, ControlArm);
}

void Board::StartScan() {
    LoadCounter(PacerFirst, PacerFirstCount);
    LoadCounter(PacerSecond, PacerSecondCount);
}

bool Board::ResultWaiting() {
    return (In8(reg::StatusControl) & StatusResultWaiting) != 0;
}

uint16_t Board::ReadResult() {
    return In16(reg::Result) & ResultMask;
}

void Board::TareChannel(int channel) {
    IdleBoard();
    // A list of the one channel, twice: the board converts the whole list, and only the first
    // result is used.
    Out16(reg::ScanList, state_.Channels[channel].ConfigWord);
    Out16(reg::ScanList, state_.Channels[channel].ConfigWord);
    In8(reg::ScanList);
    Out8(reg::Result, ConversionStart);
    const uint32_t started = clock_.GetTickCount();
    while (!ResultWaiting()) {
        if (clock_.GetTickCount() - started > TareTimeoutMs) throw BoardTimeoutError(channel);
    }
    state_.Channels[channel].Tare = ReadResult();
}

uint8_t Board::In8(int32_t offset) {
    return state_.CardNum < 0 ? 0 : driver_.RelInPortB(state_.CardNum, offset);
}

uint16_t Board::In16(int32_t offset) {
    return state_.CardNum < 0 ? 0 : driver_.RelInPort(state_.CardNum, offset);
}

void Board::Out8(int32_t offset, uint8_t value) {
    if (state_.CardNum >= 0) driver_.RelOutPortB(state_.CardNum, offset, value);
}

void Board::Out16(int32_t offset, uint16_t value) {
    if (state_.CardNum >= 0) driver_.RelOutPort(state_.CardNum, offset, value);
}

}  // namespace quenlo
