/*
 * Checks at start-up that the configured boot script opens, with false meaning success for both
 * open and initialise, and follows each full-screen toggle with the resize call.
 */
#include "app/idle_engine_core.h"

#include "app/dynamic_variables.h"
#include "app/main_window.h"
#include "storage/pack_file.h"

bool bootScriptExists(const std::string& boot) {
  for (const std::string& name : {boot, boot + ".iet"}) {
    CVelmoraPackFile file;
    if (!name.empty() && !file.open(name)) {
      file.close();
      return true;
    }
  }
  return false;
}

bool CIdleEngineCore::initialise() { return !bootScriptExists(CDynamicVariables::instance().getString("ini.Boot")); }

void CIdleEngineCore::toggleFullscreen() {
  window_.toggleFullscreen();
  displayResize();
}
