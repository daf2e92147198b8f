#include "acquisition/BoardDriver.h"
#include "trivdrv_api.h"

namespace quenlo {
namespace {

class TrivDrvBinding final : public BoardDriver {
  public:
    int32_t GetNumCards() override { return ::GetNumCards(); }
    int32_t QueryCardInfo(int32_t card, uint32_t* deviceId, void* r1, void* r2, void* r3) override {
        return ::QueryCardInfo(card, deviceId, r1, r2, r3);
    }
    uint8_t RelInPortB(int32_t card, int32_t offset) override { return ::RelInPortB(card, offset); }
    uint16_t RelInPort(int32_t card, int32_t offset) override { return ::RelInPort(card, offset); }
    int32_t RelOutPortB(int32_t card, int32_t offset, uint8_t value) override {
        return ::RelOutPortB(card, offset, value);
    }
    int32_t RelOutPort(int32_t card, int32_t offset, uint16_t value) override {
        return ::RelOutPort(card, offset, value);
    }
};

}  // namespace

BoardDriver& TrivDrv() {
    static TrivDrvBinding binding;
    return binding;
}

}  // namespace quenlo
