// A log folder that disappears under the program: made inside the test's directory and made the
// log folder, then removed on Vanish(), so that creating a file there fails. Leave() makes the
// test's own directory the log folder again, as if the program had been started there.
#pragma once

#include <filesystem>
#include <string>

namespace quenlo::test {

class VanishingDirectory {
  public:
    explicit VanishingDirectory(std::string& logFolder)
        : logFolder_(logFolder), path_(std::filesystem::current_path() / "gone") {
        std::filesystem::create_directory(path_);
        logFolder_ = path_.string();
    }
    VanishingDirectory(const VanishingDirectory&) = delete;
    VanishingDirectory& operator=(const VanishingDirectory&) = delete;

    void Vanish() { std::filesystem::remove_all(path_); }
    void Leave() { logFolder_.clear(); }

  private:
    std::string& logFolder_;
    std::filesystem::path path_;
};

}  // namespace quenlo::test
