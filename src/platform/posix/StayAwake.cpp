#include "platform/StayAwake.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace quenlo {
namespace {

// logind answers on the system bus; where there is none, or no logind on it, the call fails at
// once. A logind that does not answer is given a few seconds, not the bus's default 25.
constexpr uint64_t CallTimeoutUs = 3'000'000;

class InhibitorLock final : public StayAwake {
  public:
    ~InhibitorLock() override { End(); }

    bool Begin() override {
        if (fd_ >= 0) return true;
        sd_bus* bus = nullptr;
        if (sd_bus_open_system(&bus) < 0) return false;
        sd_bus_message* call = nullptr;
        sd_bus_message* reply = nullptr;
        sd_bus_error error = SD_BUS_ERROR_NULL;
        int fd = -1;
        if (sd_bus_message_new_method_call(bus, &call, "org.freedesktop.login1",
                                           "/org/freedesktop/login1",
                                           "org.freedesktop.login1.Manager", "Inhibit") >= 0 &&
            sd_bus_message_append(call, "ssss", "sleep:idle", "Quenlo", "Logging", "block") >= 0 &&
            sd_bus_call(bus, call, CallTimeoutUs, &error, &reply) >= 0 &&
            sd_bus_message_read(reply, "h", &fd) >= 0)
            fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);  // the reply's own closes with it
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        sd_bus_message_unref(call);
        sd_bus_flush_close_unref(bus);
        return fd_ >= 0;
    }

    void End() override {
        if (fd_ < 0) return;
        ::close(fd_);  // the lock goes with its last descriptor
        fd_ = -1;
    }

  private:
    int fd_ = -1;
};

}  // namespace

std::unique_ptr<StayAwake> SystemStayAwake() {
    return std::make_unique<InhibitorLock>();
}

}  // namespace quenlo
