// The last file of a review looked at again, as the window asks once a second: the current log
// grows while Quenlo writes it, and any log may be cut or removed by someone else.
#pragma once

#include <cstdint>

#include "review/LogFile.h"

namespace quenlo {

enum class FileChange {
    Same,    // as large as what has been read of it
    Grown,   // it has bytes that are not read yet
    Shrunk,  // it is smaller than what was read of it
    Gone,    // it cannot be opened, or its size cannot be read
};

// What has become of `file` since it was read up to `file.Next`; `size`, where it is larger, is
// set to its size now.
FileChange LookAt(const LogFile& file, uint64_t& size);

}  // namespace quenlo
