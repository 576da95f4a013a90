#pragma once
// A temporary folder that is the current directory for the life of the
// object. The pack caches, the pack path and the folder listings start and
// end clean, so that tests never see each other's archives.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/files.h"
#include "storage/pack_file.h"
#include "storage/pack_index.h"

class CScratchFolder {
 public:
  CScratchFolder() : previous_(std::filesystem::current_path()) {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("velmora-storage-test-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
    reset();
  }

  ~CScratchFolder() {
    reset();
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }

  CScratchFolder(const CScratchFolder&) = delete;
  CScratchFolder& operator=(const CScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes `bytes` to a file relative to the folder ('/'-separated),
  // creating its folders.
  void write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::string read(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  bool exists(const std::string& relative) const { return std::filesystem::exists(path_ / relative); }

 private:
  static void reset() {
    clearPackCaches();
    setPackPath("root.pfs");
    platform::forgetFolderListings();
  }

  std::filesystem::path previous_;
  std::filesystem::path path_;
};
