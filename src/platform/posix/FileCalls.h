// The system calls the log files are made of, as one table. The program uses the system's own
// (SystemFileCalls); a test derives a table that fails a chosen call with a chosen errno, and hands
// it to the file functions, so that every fault a disk, a network file system or another program
// can cause is tried without root and without waiting. Each entry behaves as the call it is named
// after, errno included.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

namespace quenlo {

class FileCalls {
  public:
    virtual ~FileCalls() = default;

    // open(2); `mode` matters only for a file that is created.
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    // fcntl(fd, F_OFD_SETLK, region): an open file description lock, never waiting.
    virtual int LockRegion(int fd, struct flock* region);
    virtual int Flock(int fd, int operation);
    virtual int Ftruncate(int fd, off_t length);
    // fstat's st_size, or -1.
    virtual off_t SizeOf(int fd);
    // linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW).
    virtual int Link(const char* from, const char* to);
    // access(path, F_OK).
    virtual int Access(const char* path);
    virtual int Unlink(const char* path);
    // rename(2): `to` replaced where it is there.
    virtual int Rename(const char* from, const char* to);
    virtual int Close(int fd);
    // fdatasync(2): the file's data, and its size, on the disk.
    virtual int DataSync(int fd);
    // open(path, O_RDONLY | O_DIRECTORY), fsync(2) and close: the names in the folder on the
    // disk.
    virtual int SyncFolder(const char* path);
    // The wait between two tries of a file another program holds for an instant.
    virtual void Sleep(unsigned milliseconds);
};

}  // namespace quenlo
