// Keeping the computer awake while Quenlo acquires: a computer that sleeps on idle scans nothing,
// and wakes to a log with a hole in it. Begin asks the system not to sleep on idle (the display
// may still turn off); End lets it sleep again. A program that ends lets it go with it.
//
// On Windows: SetThreadExecutionState, ES_SYSTEM_REQUIRED held with ES_CONTINUOUS, and
// ES_CONTINUOUS alone at End. On Linux: a logind inhibitor lock ("sleep:idle", who "Quenlo",
// why "Logging", mode "block") asked for over the system bus and held as its file descriptor,
// closed at End. Not prevented by either: a closed lid, the power button, an update's restart.
#pragma once

#include <memory>

namespace quenlo {

class StayAwake {
  public:
    virtual ~StayAwake() = default;
    // False when the system could not be asked (no logind answers: no system bus, a container);
    // acquisition goes on all the same.
    virtual bool Begin() = 0;
    virtual void End() = 0;
};

// The system's, made once by the program at start and handed to the session.
std::unique_ptr<StayAwake> SystemStayAwake();

}  // namespace quenlo
