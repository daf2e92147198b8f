// The name a file call's path ends in, for the test tables of file calls that tell files apart
// by name.
#pragma once

#include <string>

namespace quenlo::test {

template <typename Char>
std::string FileNameOf(const Char* path) {
    std::string name;
    for (const Char* c = path; *c; ++c) {
        if (*c == '/' || *c == '\\')
            name.clear();
        else
            name += static_cast<char>(*c);  // the tests' names are plain ASCII
    }
    return name;
}

}  // namespace quenlo::test
