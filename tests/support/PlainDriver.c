/* A driver library as a board maker's would be, for the end-to-end tests: the six functions of
 * trivdrv.h and nothing else (none of the simulator's controls), over one DQ-7300 that never
 * reports a result. When TRIVDRV_PLAIN_LOG names a file, every call of GetNumCards appends a
 * line to it, so a test can tell whether a program looked for the board at all. */
#include <stdio.h>
#include <stdlib.h>

#include "trivdrv.h"

int32_t GetNumCards(void) {
    const char* log = getenv("TRIVDRV_PLAIN_LOG");
    if (log && *log) {
        FILE* f = fopen(log, "a");
        if (f) {
            fputs("GetNumCards\n", f);
            fclose(f);
        }
    }
    return 1;
}

int32_t QueryCardInfo(int32_t card, uint32_t* deviceId, void* reserved1, void* reserved2,
                      void* reserved3) {
    (void)reserved1, (void)reserved2, (void)reserved3;
    if (card != 0) return 0;
    *deviceId = 0xACA9;
    return 1;
}

uint8_t RelInPortB(int32_t card, int32_t offset) {
    (void)card, (void)offset;
    return 0;
}

uint16_t RelInPort(int32_t card, int32_t offset) {
    (void)card, (void)offset;
    return 0;
}

int32_t RelOutPortB(int32_t card, int32_t offset, uint8_t value) {
    (void)card, (void)offset, (void)value;
    return 1;
}

int32_t RelOutPort(int32_t card, int32_t offset, uint16_t value) {
    (void)card, (void)offset, (void)value;
    return 1;
}
