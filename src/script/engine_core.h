#pragma once
// What the main window needs of the engine core that it owns: a frame step,
// a render, the quit and resize calls, and a few questions. The core itself
// lives in the script subsystem; the window only knows this interface.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/messages.h"

class IEngineCore {
 public:
  // Interpreter states the window looks at.
  static constexpr int STATE_DIALOG = 9;
  static constexpr int STATE_QUIT = 13;

  virtual ~IEngineCore() = default;

  // Loads the saved globals and the boot script; true = failed.
  [[nodiscard]] virtual bool initialise() = 0;
  virtual void frameStep(uint32_t time) = 0;
  virtual int state() const = 0;
  virtual bool isSkipping() const = 0;
  virtual void render() = 0;
  // The close box or Alt+F4 ends the game: exit auto-save and system data.
  virtual void onQuit() = 0;
  // The window's client area changed size.
  virtual void displayResize() = 0;
  // Alt+Enter or the maximise box.
  virtual void toggleFullscreen() = 0;
  virtual bool usesSoftwareRenderer() const = 0;
  // Which renderer draws and why, for the console; empty when unknown.
  virtual std::string rendererChoice() const { return {}; }
  // The frame as the renderer shows it now, packed 32-bit pixels (B, G, R,
  // X; pitch = width * 4); true when there is none.
  [[nodiscard]] virtual bool captureFrame(std::vector<uint32_t>& /*pixels*/, int& /*width*/, int& /*height*/) const {
    return true;
  }
  // A window message for the engine's own listeners (widgets, movies);
  // true when one of them handled it.
  virtual bool windowMessage(const platform::Message& /*message*/) { return false; }
};
