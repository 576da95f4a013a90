#pragma once
// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes; optionally the current directory while it
// lives (the previous one is restored).

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class TempFolder {
 public:
  explicit TempFolder(bool enter = false) {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("velmora-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
    if (enter) {
      previous_ = std::filesystem::current_path();
      std::filesystem::current_path(path_);
    }
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(TempFolder&& other) noexcept : path_(std::move(other.path_)), previous_(std::move(other.previous_)) {
    other.path_.clear();
    other.previous_.clear();
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

  // Writes a file (folders created as needed) and returns its path.
  std::filesystem::path write(const std::string& relative, const std::string& bytes) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};
