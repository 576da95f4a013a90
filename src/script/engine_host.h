#pragma once
// What the engine core may ask of the window that runs it: the caption,
// the full-screen switch and the quit path. The main window answers; an
// engine made without a window gets a host that does nothing.

#include <cstdint>
#include <string>

// Commands one frame may run without a wait before it counts as a loop
// that never waits: the engine reports it, and an automated run on the
// fixed-step clock ends there.
inline constexpr uint64_t kEndlessFrameCommands = 10000000;

class IEngineHost {
 public:
  virtual ~IEngineHost() = default;
  // The window title (game encoding).
  virtual void setCaption(const std::string& text) = 0;
  virtual void toggleFullscreen() = 0;
  // Leaves the game through the window's quit path, as the close box does.
  virtual void quit() = 0;
  // A quit was asked for from outside the scripts (close box, a signal,
  // the time limit of an automated run) and waits to be carried out. Asked
  // during frames that run long, with the commands the frame has run so
  // far; it takes in what the system has sent.
  virtual bool quitRequested(uint64_t commands) = 0;
};

// The host of an engine that has no window: every request is dropped.
IEngineHost& windowlessHost();
