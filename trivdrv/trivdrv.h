/*
 * C calls that count cards, identify them and access their registers by offset.
 */
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif
int32_t GetNumCards(void);
int32_t QueryCardInfo(int32_t card, uint32_t* deviceId, void* reserved1, void* reserved2,
                      void* reserved3);
uint8_t RelInPortB(int32_t card, int32_t offset);
/* On the simulated board, reading offset 0 removes the waiting result from the FIFO. */
uint16_t RelInPort(int32_t card, int32_t offset);
int32_t RelOutPortB(int32_t card, int32_t offset, uint8_t value);
int32_t RelOutPort(int32_t card, int32_t offset, uint16_t value);
#ifdef __cplusplus
}
#endif
