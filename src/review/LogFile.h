// One log file of a review: where it is, what its name says, and how far it has been read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Clock.h"

namespace quenlo {

struct LogFile {
    std::string Path;
    std::string Name;
    int Year = 0;                    // of its name, or this year
    std::optional<LocalTime> Begun;  // what its name says, where it says it
    uint64_t DataStart = 0;          // after the header line
    uint64_t Next = 0;               // the next byte to read
    uint64_t Counted = 0;   // its size in the review's total: when opened, or last looked at
    uint64_t Line = 1;      // lines read whole (the header is line 1)
    uint64_t LinesEnd = 0;  // the end of the last of them
    uint64_t FirstMs = 0, LastMs = 0, Rows = 0;
    bool Ended = false;  // shrunk or gone: not looked at again
};

}  // namespace quenlo
