// Controls of the simulated DQ-7300 that only tests use. The program itself calls nothing here;
// it sees the six functions of trivdrv.h and nothing else.
#pragma once
#ifdef __cplusplus
extern "C" {
#endif
// Forgets every board and reads the TRIVDRV_SIM_* environment variables again, as at load time.
void TrivSimReset(void);
#ifdef __cplusplus
}
#endif
