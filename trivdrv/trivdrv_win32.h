/* The driver library's C interface as the board maker's 32-bit Windows DLL has it: the six
 * functions of trivdrv.h, __stdcall (the norm for such libraries; __cdecl when TRIVDRV_CDECL is
 * defined, the CMake option QUENLO_TRIVDRV_CDECL), imported from trivdrv.dll by their undecorated
 * names. */
#pragma once
#include <stdint.h>
#ifdef TRIVDRV_CDECL
#define TRIVDRV_CALL __cdecl
#else
#define TRIVDRV_CALL __stdcall
#endif
#ifdef __cplusplus
extern "C" {
#endif
int32_t  TRIVDRV_CALL GetNumCards(void);
int32_t  TRIVDRV_CALL QueryCardInfo(int32_t card, uint32_t *deviceId, void *reserved1, void *reserved2, void *reserved3);
uint8_t  TRIVDRV_CALL RelInPortB(int32_t card, int32_t offset);
uint16_t TRIVDRV_CALL RelInPort(int32_t card, int32_t offset);
int32_t  TRIVDRV_CALL RelOutPortB(int32_t card, int32_t offset, uint8_t value);
int32_t  TRIVDRV_CALL RelOutPort(int32_t card, int32_t offset, uint16_t value);
#ifdef __cplusplus
}
#endif
