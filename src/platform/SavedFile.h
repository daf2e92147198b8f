// A file the operator saves (the rows of a span, a picture of the plot), written whole or not at
// all: its bytes go to a temporary file beside it, are made durable there and only then renamed
// to its name, so that a failure part way (a full disk, a power cut) leaves an older file of that
// name as it was and no half file of the new one.
//
// The calls go through the log's FileCalls table, so that a test fails any of them on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Errors.h"
#include "platform/Files.h"

namespace quenlo {

// What kept a file from being saved, in the words of the message: "access is denied".
enum class SaveFault { AccessDenied, DiskFull, ReadOnly, NoFolder, NameTaken, Other };

// "Cannot save NAME: the disk is full".
class SaveError : public Failure {
  public:
    SaveError(const std::string& name, SaveFault fault, long code = 0);
    SaveFault Fault;
};

// The file's name alone, of a whole path.
std::string FileNameOf(const std::string& path);
// The folder of a whole path, without its last separator; empty for a name alone.
std::string FolderOf(const std::string& path);

// Whether the two paths name one file (through other names, links or letters' case where the file
// system ignores it): false where either cannot be looked at, as a file not there yet.
bool SameFile(const std::string& a, const std::string& b);

class ReplacingFile {
  public:
    // The file that is to be at `path` (a whole path, UTF-8): its temporary file ("NAME.saving",
    // or "NAME.saving2" and on where that is taken) is created beside it now. Throws SaveError.
    explicit ReplacingFile(const std::string& path, FileCalls& calls = SystemFileCalls());
    // Unless committed, the temporary file is removed.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Appends `bytes` to the temporary file. Throws SaveError, the temporary file removed.
    void Write(std::string_view bytes);
    // Makes the temporary file durable and renames it to the path, in place of any file there,
    // and the folder's names durable. Throws SaveError, the temporary file removed and the file at
    // the path as it was.
    void Commit();

    const std::string& Path() const { return path_; }
    const std::string& TemporaryPath() const { return temporary_; }

  private:
    // Removes the temporary file, closed first, and throws the error that stopped it.
    [[noreturn]] void Fail(SaveFault fault, long code);
    void Discard();

    FileCalls& calls_;
    std::string path_, temporary_;
    // Linux: what is written, and where the disk was last asked to begin on it.
    uint64_t written_ = 0, started_ = 0;
    static constexpr uint64_t WritebackBytes = 8u << 20;
    intptr_t handle_;  // a file descriptor, or a HANDLE; Closed once closed
    static constexpr intptr_t Closed = -1;
};

// Saves `bytes` whole at `path` through a ReplacingFile. Throws SaveError.
void SaveWholeFile(const std::string& path, std::string_view bytes,
                   FileCalls& calls = SystemFileCalls());

}  // namespace quenlo
