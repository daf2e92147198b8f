// Controls of the simulated DQ-7300 that only tests use. The program itself calls nothing here;
// it sees the six functions of trivdrv.h and nothing else.
#pragma once
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif
// Forgets every board and reads the TRIVDRV_SIM_* environment variables again, as at load time.
void TrivSimReset(void);

// A clock for the simulated board: microseconds from any start, never going back.
typedef uint64_t (*TrivSimClock)(void* context);

// Makes the simulated board take its time (conversion times, the drift of its signals) from
// `clock`, called with `context`, instead of the system's steady clock, so that a test steps time
// instead of sleeping. A null clock gives the board the system's clock back. Call it before
// TrivSimReset, which starts the signals at the clock's time then.
void TrivSimSetClock(TrivSimClock clock, void* context);
#ifdef __cplusplus
}
#endif
