#include "script/var_save_folder.h"

#include "platform/files.h"
#include "script/var_context.h"

CVarSaveFolder::CVarSaveFolder(const CVarContext& context) : context_(context) {
  if (context.saveFolder.empty()) return;
  if (context.gameFolder.empty()) previous_ = platform::currentDirectory();
  failed_ = platform::setCurrentDirectory(context.saveFolder);
  entered_ = !failed_;
}

CVarSaveFolder::~CVarSaveFolder() {
  // Nothing is left to do when the way back fails.
  if (entered_) (void)platform::setCurrentDirectory(context_.gameFolder.empty() ? previous_ : context_.gameFolder);
}
