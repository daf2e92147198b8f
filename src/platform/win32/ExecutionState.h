// The Windows stay-awake request over a SetThreadExecutionState of the caller's choosing, so that
// a test can see the flags of each call; the program's uses the system's.
#pragma once

#include <windows.h>

#include <memory>

#include "platform/StayAwake.h"

namespace quenlo {

using SetExecutionState = EXECUTION_STATE(WINAPI*)(EXECUTION_STATE);
std::unique_ptr<StayAwake> ExecutionStateStayAwake(SetExecutionState set);

}  // namespace quenlo
