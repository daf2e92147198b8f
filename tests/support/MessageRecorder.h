#pragma once

#include <string>
#include <vector>

#include "platform/MessageLog.h"

namespace quenlo::test {

class MessageRecorder : public MessageLog {
  public:
    std::vector<std::string> lines;
    void Append(const std::string& line) override { lines.push_back(line); }
};

}  // namespace quenlo::test
