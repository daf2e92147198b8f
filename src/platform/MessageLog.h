// The operator's message log: whole lines appended at the end, never changed or removed. The main
// window's LogMemo is the real one; tests collect the lines.
#pragma once

#include <string>

namespace quenlo {

class MessageLog {
  public:
    virtual ~MessageLog() = default;
    virtual void Append(const std::string& line) = 0;
};

}  // namespace quenlo
