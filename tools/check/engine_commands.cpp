#include "check/engine_commands.h"

#include "input/input.h"
#include "app/engine_builder.h"
#include "app/main_window.h"
#include "platform/window.h"
#include "script/engine.h"

CEngineCommands::CEngineCommands() {
  // The display may already be open when a caller in the same process uses
  // it; otherwise an off-screen one that needs no GL is enough.
  if (platform::videoDriver().empty()) {
    if (platform::initialiseDisplay({true, true})) return;
    ownsDisplay_ = true;
  }
  window_ = std::make_unique<CMainWindow>([this](CMainWindow& window) -> std::unique_ptr<IEngineCore> {
    engine_ = buildEngine(window);
    return nullptr;  // kept here, so the window stops before the game starts
  });
  // The window's creation "fails" on purpose once the engine is built.
  (void)window_->createMain(platform::CW_CENTRED, platform::CW_CENTRED, 8, 8, "", platform::WS_POPUP);
}

CEngineCommands::~CEngineCommands() {
  engine_.reset();
  window_.reset();
  if (ownsDisplay_) {
    CInput::destroy();
    platform::shutdownDisplay();
  }
}

bool CEngineCommands::has(const std::string& name) const { return !engine_ || engine_->modules().findCommand(name) != nullptr; }
