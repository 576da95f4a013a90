#pragma once
// Makes the save folder the current directory while it lives and the game
// folder current again afterwards, the way file names of the save folder are
// resolved (without a game folder, the directory that was current). An
// empty save folder leaves the current directory alone.

#include <string>

struct CVarContext;

class CVarSaveFolder {
 public:
  explicit CVarSaveFolder(const CVarContext& context);
  // The same for these two folders.
  CVarSaveFolder(std::string saveFolder, std::string gameFolder);
  ~CVarSaveFolder();
  CVarSaveFolder(const CVarSaveFolder&) = delete;
  CVarSaveFolder& operator=(const CVarSaveFolder&) = delete;

  // Whether the save folder could not be made current: names would then
  // resolve against the wrong folder, so callers treat them as missing.
  bool failed() const { return failed_; }

 private:
  std::string gameFolder_;
  std::string previous_;
  // The directory left, byte for byte: the way back when the game folder's
  // name is no text of the game's encoding.
  std::string left_;
  bool entered_ = false;
  bool failed_ = false;
};
