/*
 * Creates the window and its engine, runs the engine's frames and turns window messages into
 * engine actions. Each update polls the input and steps the engine, and render draws it. Closing
 * the window, a quit from the engine and screen-saver activity all go through quit(), which posts
 * WM_DESTROY; handling that message ends the loop. The settings come from the configuration store,
 * so that must be filled before createMain runs.
 */
#include "app/main_window.h"

#include "config/dynamic_variables.h"
#include "input/input.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/ui.h"
#include "storage/game_text.h"

const char* const kDesktopTooSmallText = "デスクトップ解像度が不足しているため起動できません。";

namespace {
constexpr const char* kWindowClass = "Velmora";
}

CMainWindow::~CMainWindow() {
  // The engine goes before the window it draws into.
  engine_.reset();
}

bool CMainWindow::createMain(int left, int top, int clientWidth, int clientHeight, const std::string& title,
                             uint32_t style) {
  // True means failure here and in every return below. Leaving at this point means no engine was
  // made.
  if (createFitting(left, top, clientWidth, clientHeight, kWindowClass, title, style, 1, nullptr)) return true;
  const CDynamicVariables& store = CDynamicVariables::instance();
  setFixedAspect(store.getBool("ini.FixedAspectRatio"));
  screenSaver_ = store.getBool("ini.ScreenSaver");
  input_ = &CInput::instance();
  if (engineFactory_) engine_ = engineFactory_(*this);
  // Catches both an empty factory and a factory that returned nothing.
  if (!engine_) return true;

  if (engine_->usesSoftwareRenderer()) {
    // Fitting to the desktop may have changed the client size. The software renderer cannot follow
    // that, so any difference from the requested size ends the start with a message box.
    if (clientWidth_ != clientWidth || clientHeight_ != clientHeight) {
      platform::messageBox(gameText(kDesktopTooSmallText), "", platform::MB_OK);
      return true;
    }
    // The software path draws at one fixed size: no sizing frame.
    setPlacement(platform::CW_CENTRED, platform::CW_CENTRED, clientWidth, clientHeight,
                 style_ & ~(platform::WS_THICKFRAME | platform::WS_MAXIMIZEBOX));
  }
  return engine_->initialise();
}

void CMainWindow::quit() { platform::postMessage({platform::WM_DESTROY, 0, 0}); }

bool CMainWindow::quitRequested(uint64_t commands) {
  // The observer is told before the pending quit is read, so that a quit it asks for can count in
  // this answer.
  if (observer_) observer_->frameRunsLong(frames_ + 1, commands);
  return platform::quitPending();
}

void CMainWindow::setCaption(const std::string& text) {
  if (handle_) handle_->setTitle(text);
}

void CMainWindow::update() {
  // One time value serves both the input poll and the engine step, so they agree on when the frame
  // happens.
  const uint32_t time = fps_->lastMilliseconds();
  if (!engine_) return;
  // While the engine is in its dialog state the input is not polled, but the engine is still
  // stepped.
  if (engine_->state() != IEngineCore::STATE_DIALOG) input_->poll(time);
  engine_->frameStep(time);
  if (engine_->state() == IEngineCore::STATE_QUIT) quit();
  // Set anew each frame, so waiting comes back as soon as skipping stops.
  fps_->setNoWait(engine_->isSkipping());
}

void CMainWindow::render() {
  if (engine_) engine_->render();
}

bool CMainWindow::onMessage(const platform::Message& message, intptr_t* result) {
  // The base class sees every message, and its answer is dropped, so the handling below runs
  // whatever it returned.
  CGameWindow::onMessage(message, result);
  using namespace platform;
  // The engine's listeners (widgets, movies) come first; the end of the
  // window is the window's own to handle.
  if (engine_ && message.message != WM_DESTROY && engine_->windowMessage(message)) return false;
  switch (message.message) {
    case WM_DESTROY:
      // An engine already in STATE_QUIT gets no onQuit call; one closed from outside, as through
      // WM_CLOSE, does.
      if (engine_ && engine_->state() != IEngineCore::STATE_QUIT) engine_->onQuit();
      postQuit(0);
      return false;
    case WM_SIZE:
      if (engine_) {
        // Maximizing the window is taken as a request for full screen. Other size changes, such as
        // minimizing, do nothing here.
        if (message.wParam == SIZE_RESTORED) engine_->displayResize();
        else if (message.wParam == SIZE_MAXIMIZED) engine_->toggleFullscreen();
      }
      return false;
    case WM_CLOSE:
      quit();
      return false;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (screenSaver_) quit();
      return false;
    case WM_SYSKEYDOWN:
      if (screenSaver_) quit();
      if (message.wParam == platform::VK_RETURN) {
        // Holding the keys repeats the message; one press is one toggle.
        if (engine_ && !(message.lParam & KEY_PARAM_PREVIOUS_DOWN)) engine_->toggleFullscreen();
      } else if (message.wParam == platform::VK_F1 + 3) {  // F4
        quit();
      }
      return false;
    case WM_MOUSEMOVE:
      if (screenSaver_) {
        const CPoint position(pointParamX(message.lParam), pointParamY(message.lParam));
        // The first move only records where the pointer is, and (0, 0) means nothing is recorded
        // yet. After a first move at (400, 300), another at the same point is ignored and one at
        // (401, 300) quits.
        if (firstMousePosition_ == CPoint(0, 0)) firstMousePosition_ = position;
        else if (!(position == firstMousePosition_)) quit();
      }
      return false;
    case WM_MOUSEWHEEL: {
      if (screenSaver_) quit();
      // The delta is unsigned 16-bit, so -120 arrives as 65536 - 120 = 65416, or 0xFF88. Only
      // these two exact values mark the wheel.
      const uint16_t delta = wheelParamRaw(message.wParam);
      if (input_ && delta == WHEEL_DELTA) input_->markWheel(true);
      else if (input_ && delta == 0xFF88) input_->markWheel(false);
      return false;
    }
    default:
      return true;
  }
}
