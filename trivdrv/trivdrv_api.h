/* The driver interface of the platform being built: trivdrv.h on Linux, trivdrv_win32.h (with its
 * calling convention) on Windows. TRIVDRV_CALL is that convention, empty on Linux. */
#pragma once
#ifdef _WIN32
#include "trivdrv_win32.h"
#else
#include "trivdrv.h"
#define TRIVDRV_CALL
#endif
