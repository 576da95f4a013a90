#pragma once
// The main window: the application object that owns the engine core, turns
// window messages into the engine's quit, full-screen and wheel actions,
// and runs one frame of the game per loop turn.

#include <functional>
#include <memory>

#include "script/engine_core.h"
#include "script/engine_host.h"
#include "app/game_application.h"
#include "app/game_window.h"
#include "geometry/point.h"

class CInput;

class CMainWindow : public CGameApplication, public CGameWindow, public IEngineHost {
 public:
  // Makes the engine core; an empty factory or an empty result fails the
  // window's creation.
  using TEngineFactory = std::function<std::unique_ptr<IEngineCore>(CMainWindow&)>;
  // Advances every registered tween to a frame time.

  explicit CMainWindow(TEngineFactory engineFactory) : engineFactory_(std::move(engineFactory)) {}
  ~CMainWindow() override;

  // Creates the window (fitting it to the desktop), the input and the
  // engine core, and runs the engine's initialisation. True on failure;
  // getHandle() then tells whether the window itself was made.
  [[nodiscard]] bool createMain(int left, int top, int clientWidth, int clientHeight, const std::string& title, uint32_t style);

  void update() override;
  void render() override;
  void dispatchMessage(const platform::Message& message) override { dispatch(message); }
  bool onMessage(const platform::Message& message, intptr_t* result) override;

  IEngineCore* engine() const { return engine_.get(); }
  CInput* input() const { return input_; }
  bool isScreenSaver() const { return screenSaver_; }

  // IEngineHost. quit posts the destroy message: the quit path (on-quit
  // call, then the loop ends).
  void setCaption(const std::string& text) override;
  void toggleFullscreen() override { CGameWindow::toggleFullscreen(); }
  void quit() override;
  bool quitRequested(uint64_t commands) override;

 private:
  TEngineFactory engineFactory_;
  CInput* input_ = nullptr;
  std::unique_ptr<IEngineCore> engine_;
  bool screenSaver_ = false;
  CPoint firstMousePosition_;
};

// Text of the box shown when the software renderer cannot have the
// requested client size (UTF-8).
extern const char* const kDesktopTooSmallText;
