// A small tmpfs of the test's own, mounted in a folder of the test's directory, to fill up for
// real. Mounting needs root; where it is refused, Mounted() is false and Why() says so, and the
// test skips itself.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace quenlo::test {

class SmallTmpfs {
  public:
    SmallTmpfs(const std::filesystem::path& at, const char* size) : path_(at) {
        std::filesystem::create_directory(path_);
        const std::string options = std::string("size=") + size;
        if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0)
            mounted_ = true;
        else
            why_ = std::string("mounting a tmpfs needs root here: ") + std::strerror(errno);
    }
    ~SmallTmpfs() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    const std::filesystem::path& path() const { return path_; }

    // Takes every free byte with a file of its own.
    void Fill() {
        const int fd = ::open((path_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const std::vector<char> chunk(4096, 'x');
        while (::write(fd, chunk.data(), chunk.size()) > 0) {
        }
        for (size_t n = 512; n > 0; n /= 2)  // the last partial page too
            while (::write(fd, chunk.data(), n) > 0) {
            }
        ::close(fd);
    }
    void Free() { std::filesystem::remove(path_ / "filler"); }

  private:
    std::filesystem::path path_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace quenlo::test
