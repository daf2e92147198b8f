// One Quenlo per computer: two programs programming one board would interleave its results and
// corrupt both logs. The first Quenlo takes a lock that every later one finds taken, and the
// system lets it go when that program ends, however it ends (so a crash leaves nothing stale).
// On Windows the lock is a named mutex in the global namespace, seen from every session; on
// Linux an flock on a file in /run/lock (or /tmp where that is missing).
#pragma once

#include <memory>
#include <string>

namespace quenlo {

class InstanceLock {
  public:
    // The computer's one lock for Quenlo.
    static const char* const ComputerWide;

    // Takes the lock named `name` and holds it while the object lives; nothing when another
    // program holds it already. Where the system gives no lock at all (no such folder, say) the
    // result holds nothing, and the program runs all the same: the lock guards, it does not gate.
    static std::unique_ptr<InstanceLock> Take(const std::string& name = ComputerWide);

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

  private:
    explicit InstanceLock(void* handle) : handle_(handle) {}
    void* handle_;  // the mutex's handle, or the file descriptor; null when nothing is held
};

}  // namespace quenlo
