/*
 * Opens the log anew at each look and compares its size with file.Next; size is written only when
 * the file has grown.
 */
#include "review/FileWatcher.h"

#include "platform/Files.h"

namespace quenlo {

FileChange LookAt(const LogFile& file, uint64_t& size) {
    const auto shared = SharedFile::Open(file.Path);
    const auto now = shared ? shared->Size() : std::nullopt;
    if (!now) return FileChange::Gone;
    if (*now < file.Next) return FileChange::Shrunk;
    if (*now == file.Next) return FileChange::Same;
    size = *now;
    return FileChange::Grown;
}

}  // namespace quenlo
