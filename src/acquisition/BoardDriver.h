// The six functions of the board maker's driver library, as one interface. The program's binding
// calls the library (TrivDrvBinding); tests hand the board operations a recording fake.
#pragma once

#include <cstdint>

namespace quenlo {

class BoardDriver {
  public:
    virtual ~BoardDriver() = default;
    virtual int32_t GetNumCards() = 0;
    // Non-zero when the query succeeded and all 32 bits of *deviceId were stored.
    virtual int32_t QueryCardInfo(int32_t card, uint32_t* deviceId, void* reserved1,
                                  void* reserved2, void* reserved3) = 0;
    virtual uint8_t RelInPortB(int32_t card, int32_t offset) = 0;
    virtual uint16_t RelInPort(int32_t card, int32_t offset) = 0;
    virtual int32_t RelOutPortB(int32_t card, int32_t offset, uint8_t value) = 0;
    virtual int32_t RelOutPort(int32_t card, int32_t offset, uint16_t value) = 0;

    // Whether the library behind these functions is our simulated DQ-7300, whose values are not
    // measurements. Not a driver function: the binding tells it by the simulator's own controls,
    // which no board maker's library exports.
    virtual bool IsSimulated() { return false; }
};

// The driver library itself, bound when the program is loaded.
BoardDriver& TrivDrv();

}  // namespace quenlo
