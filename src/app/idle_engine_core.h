#pragma once
// The engine core used until a script interpreter is linked in: it checks
// that the boot script can be found, then lets frames pass without running
// or drawing anything. The quit, resize and full-screen calls do what the
// window expects of them.

#include <string>

#include "app/engine_core.h"

class CMainWindow;

class CIdleEngineCore : public IEngineCore {
 public:
  explicit CIdleEngineCore(CMainWindow& window) : window_(window) {}

  bool initialise() override;
  void frameStep(uint32_t) override {}
  int state() const override { return 0; }
  bool isSkipping() const override { return false; }
  void render() override {}
  void onQuit() override {}
  void displayResize() override {}
  void toggleFullscreen() override;
  bool usesSoftwareRenderer() const override { return false; }

 private:
  CMainWindow& window_;
};

// Whether the boot script can be opened the way the script loader opens
// it: the name as given, then with ".iet" added.
bool bootScriptExists(const std::string& boot);
