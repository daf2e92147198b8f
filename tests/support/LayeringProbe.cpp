// Compiled by the layering tests with the include tree of the datalog library: the data log and
// the platform layer are there, the acquisition cycle is not.
#include "datalog/DataLog.h"
#ifndef ALLOWED_ONLY
#include "app/AcquisitionCycle.h"
#endif
