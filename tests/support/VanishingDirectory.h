// A working directory that disappears under the program: made inside the test's directory and
// entered, then removed on Vanish() while it is still the working directory, so that creating a
// file there fails. The test's directory is the working directory again afterwards.
#pragma once

#include <filesystem>

namespace quenlo::test {

class VanishingDirectory {
  public:
    VanishingDirectory() : parent_(std::filesystem::current_path()), path_(parent_ / "gone") {
        std::filesystem::create_directory(path_);
        std::filesystem::current_path(path_);
    }
    ~VanishingDirectory() { Leave(); }
    VanishingDirectory(const VanishingDirectory&) = delete;
    VanishingDirectory& operator=(const VanishingDirectory&) = delete;

    void Vanish() { std::filesystem::remove_all(path_); }
    // Back to the test's directory, as if the program had been started there.
    void Leave() { std::filesystem::current_path(parent_); }

  private:
    std::filesystem::path parent_;
    std::filesystem::path path_;
};

}  // namespace quenlo::test
