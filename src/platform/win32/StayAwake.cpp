#include "platform/StayAwake.h"

#include "platform/win32/ExecutionState.h"

namespace quenlo {
namespace {

class ExecutionState final : public StayAwake {
  public:
    explicit ExecutionState(SetExecutionState set) : set_(set) {}

    // The call answers with the state before it, which may be none at all, so its answer says
    // nothing of success: Windows has no way to refuse it.
    bool Begin() override {
        set_(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
        return true;
    }
    void End() override { set_(ES_CONTINUOUS); }

  private:
    SetExecutionState set_;
};

}  // namespace

std::unique_ptr<StayAwake> ExecutionStateStayAwake(SetExecutionState set) {
    return std::make_unique<ExecutionState>(set);
}

std::unique_ptr<StayAwake> SystemStayAwake() {
    return ExecutionStateStayAwake(::SetThreadExecutionState);
}

}  // namespace quenlo
