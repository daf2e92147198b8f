// The computer's own name, as the network knows it: the default topic of its publishing, so that
// a lab's Quenlos stand apart on one broker.
#pragma once

#include <string>

namespace quenlo {

// The host name (Linux) or the computer's NetBIOS name (Windows), UTF-8; empty when it cannot be
// read.
std::string ComputerName();

}  // namespace quenlo
