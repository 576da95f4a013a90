/*
 * Enters the save folder on construction and, only if that succeeded, goes back on destruction.
 */
#include "script/var_save_folder.h"

#include "platform/files.h"
#include "script/var_context.h"

CVarSaveFolder::CVarSaveFolder(const CVarContext& context) : CVarSaveFolder(context.saveFolder, context.gameFolder) {}

CVarSaveFolder::CVarSaveFolder(std::string saveFolder, std::string gameFolder) : gameFolder_(std::move(gameFolder)) {
  if (saveFolder.empty()) return;
  if (gameFolder_.empty()) previous_ = platform::currentDirectory();
  // Must be read before the change below, which replaces it.
  left_ = platform::nativeCurrentDirectory();
  failed_ = platform::setCurrentDirectory(saveFolder);
  entered_ = !failed_;
}

CVarSaveFolder::~CVarSaveFolder() {
  if (!entered_) return;
  // False means success, so the byte-exact way back runs only after this one fails.
  if (!platform::setCurrentDirectory(gameFolder_.empty() ? previous_ : gameFolder_)) return;
  // Nothing is left to do when this way back fails too.
  (void)platform::setNativeCurrentDirectory(left_);
}
