#pragma once
// A temporary folder that is the current directory for the life of the
// object. The pack caches, the pack path and the folder listings start and
// end clean, so that tests never see each other's archives.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files.h"
#include "storage/pack_file.h"
#include "storage/pack_index.h"
#include "support/temp_folder.h"

class CScratchFolder : public TempFolder {
 public:
  CScratchFolder() : TempFolder(true) { reset(); }
  ~CScratchFolder() { reset(); }

  std::string read(const std::string& relative) const {
    std::ifstream in(path() / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  bool exists(const std::string& relative) const { return std::filesystem::exists(path() / relative); }

 private:
  static void reset() {
    clearPackCaches();
    setPackPath("root.pfs");
    platform::forgetFolderListings();
  }
};
