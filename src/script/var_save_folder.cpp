/*
 * Changes the process's current directory for the lifetime of an object, then goes back to the
 * game folder or, without one, to the directory noted at the start.
 */
#include "script/var_save_folder.h"

#include "platform/files.h"
#include "script/var_context.h"

CVarSaveFolder::CVarSaveFolder(const CVarContext& context) : context_(context) {
  if (context.saveFolder.empty()) return;
  if (context.gameFolder.empty()) previous_ = platform::currentDirectory();
  // Noted before the change; afterwards it could no longer be asked for.
  left_ = platform::nativeCurrentDirectory();
  failed_ = platform::setCurrentDirectory(context.saveFolder);
  entered_ = !failed_;
}

CVarSaveFolder::~CVarSaveFolder() {
  if (!entered_) return;
  if (!platform::setCurrentDirectory(context_.gameFolder.empty() ? previous_ : context_.gameFolder)) return;
  // Nothing is left to do when this way back fails too.
  (void)platform::setNativeCurrentDirectory(left_);
}
