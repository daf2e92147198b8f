// The computer's own name, as the network knows it: the default topic of its publishing, so that
// a lab's Quenlos stand apart on one broker; and a number no other program draws alike, for what
// must differ between programs on computers of one name.
#pragma once

#include <cstdint>
#include <string>

namespace quenlo {

// The host name (Linux) or the computer's NetBIOS name (Windows), UTF-8; empty when it cannot be
// read.
std::string ComputerName();

// A number from the system's random source (getrandom, CryptGenRandom); where that fails, one
// mixed from the time and the process's id.
uint32_t RandomNumber();

}  // namespace quenlo
