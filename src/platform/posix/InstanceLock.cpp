#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace quenlo {
namespace {

// /run/lock is where device locks go; containers may not have it.
std::string LockFolder() {
    struct stat folder {};
    return ::stat("/run/lock", &folder) == 0 && S_ISDIR(folder.st_mode) ? "/run/lock" : "/tmp";
}

void* AsHandle(int fd) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(fd) + 1);  // fd 0 is not null
}

int AsFd(void* handle) {
    return static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1);
}

}  // namespace

const char* const InstanceLock::ComputerWide = "quenlo.lock";

std::unique_ptr<InstanceLock> InstanceLock::Take(const std::string& name) {
    const std::string path = name.find('/') == std::string::npos ? LockFolder() + "/" + name : name;
    // Never through a link someone else left there. A file another user made may refuse O_CREAT
    // in a sticky folder (protected_regular); reading is enough for flock.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::unique_ptr<InstanceLock>(new InstanceLock(nullptr));
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return nullptr;
        return std::unique_ptr<InstanceLock>(new InstanceLock(nullptr));
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(AsHandle(fd)));
}

InstanceLock::~InstanceLock() {
    if (handle_) ::close(AsFd(handle_));
}

}  // namespace quenlo

#include <limits.h>
#include <sys/random.h>
#include <time.h>

#include "platform/Computer.h"

namespace quenlo {

std::string ComputerName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

uint32_t RandomNumber() {
    uint32_t number = 0;
    if (::getrandom(&number, sizeof number, GRND_NONBLOCK) == sizeof number) return number;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<uint32_t>(now.tv_nsec) * 2654435761u ^ static_cast<uint32_t>(now.tv_sec) ^
           static_cast<uint32_t>(::getpid()) << 16;
}

}  // namespace quenlo
