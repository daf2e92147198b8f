// Every dealing with the DQ-7300: finding it, and the short register sequences that idle it,
// load its scan list, start a scan, read results and measure a channel's tare. Nothing else in
// Quenlo touches a register.
//
// The register map, as far as Quenlo uses it (byte offsets from the board's base):
//   0  16-bit read: next result (low 12 bits)     8-bit write: 0x00 starts one conversion
//   2  16-bit write: append a scan-list word     8-bit read: after a list, read once and discarded
//   4  8-bit read: status, bit 1 = result waiting 8-bit write: control (0x01 arm, 0x48 idle)
//   9, 10  count registers of 8254 counters 1 and 2 (low byte, then high byte)
//   11 8254 control word
// Counter 0 (offset 8) is never written.
#pragma once

#include <cstdint>
#include <string>

#include "acquisition/AcquisitionState.h"
#include "acquisition/BoardDriver.h"
#include "platform/Clock.h"
#include "platform/Errors.h"

namespace quenlo {

constexpr uint32_t BoardDeviceId = 0xACA9;

namespace reg {
constexpr int32_t Result = 0;
constexpr int32_t ScanList = 2;
constexpr int32_t StatusControl = 4;
constexpr int32_t CounterBase = 8;  // the count register of counter n is at CounterBase + n
constexpr int32_t PitControl = 11;
}  // namespace reg

constexpr uint16_t ResultMask = 0x0FFF;
constexpr uint8_t StatusResultWaiting = 0x02;
constexpr uint8_t ControlArm = 0x01;
constexpr uint8_t ControlIdle = 0x48;
constexpr uint8_t ConversionStart = 0x00;

// 8254 control word: counter select in bits 7-6, access in bits 5-4, mode in bits 3-1, BCD in
// bit 0 (always binary here).
constexpr uint8_t PitSelect(int counter) {
    return static_cast<uint8_t>(counter << 6);
}
constexpr uint8_t PitLowThenHigh = 0x30;
constexpr uint8_t PitMode(int mode) {
    return static_cast<uint8_t>(mode << 1);
}

// Counters 1 and 2 pace the scan; loading both starts one.
constexpr int PacerFirst = 1;
constexpr int PacerSecond = 2;
constexpr uint16_t PacerFirstCount = 2;
constexpr uint16_t PacerSecondCount = 5;
constexpr int RateGenerator = 2;

// How long a tare waits for its one result before giving up.
constexpr uint32_t TareTimeoutMs = 1000;

class BoardTimeoutError : public Failure {
  public:
    explicit BoardTimeoutError(int channel);
};

class Board {
  public:
    Board(BoardDriver& driver, Clock& clock, AcquisitionState& state)
        : driver_(driver), clock_(clock), state_(state) {}

    // Sets CardNum to the first board whose query succeeds with BoardDeviceId; later boards are
    // never queried. Returns whether one was found.
    bool Discover();

    // Whether the driver is the simulated board (see BoardDriver::IsSimulated).
    bool SimulatedDriver() const { return driver_.IsSimulated(); }

    void WriteCounterMode(int counter, int mode);
    void LoadCounter(int counter, uint16_t count);
    void IdleBoard();
    void LoadScanList();
    void Arm();
    void StartScan();
    bool ResultWaiting();
    // The next result's 12-bit count; the board's upper four bits never leave this call.
    uint16_t ReadResult();
    // Converts the channel once and stores the raw count as its tare. Throws BoardTimeoutError,
    // leaving the tare as it was, when no result arrives within TareTimeoutMs.
    void TareChannel(int channel);

  private:
    // The only four places that reach the driver. Without a board (CardNum -1) nothing is sent
    // and reads give 0, so no caller can pass the driver an index of -1.
    uint8_t In8(int32_t offset);
    uint16_t In16(int32_t offset);
    void Out8(int32_t offset, uint8_t value);
    void Out16(int32_t offset, uint16_t value);

    BoardDriver& driver_;
    Clock& clock_;
    AcquisitionState& state_;
};

}  // namespace quenlo
