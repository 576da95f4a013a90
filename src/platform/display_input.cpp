#include "platform/display_input.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "platform/key_table.h"
#include "platform/window.h"

namespace platform::detail {
namespace {

// Frames between pumps when nothing arrived: about a tenth of a second.
constexpr int kLongestSkip = 6;

// The X11 connection of the main window, or nullptr on other drivers.
Display* x11Connection() {
  CPlatformWindow* window = mainWindow();
  if (!window || !window->nativeHandle()) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window->nativeHandle()), &info)) return nullptr;
  return info.subsystem == SDL_SYSWM_X11 ? info.info.x11.display : nullptr;
}

// Counts events libX11 holds, those its connection library read while
// waiting for a reply, and those on the socket: one read at most, where a
// pump makes several.
bool x11InputWaiting(Display* display) { return XEventsQueued(display, QueuedAfterReading) > 0; }

}  // namespace

bool CPumpGate::due() {
  Display* display = x11Connection();
  if (!display || inputState().composing || skipped_ >= kLongestSkip || x11InputWaiting(display)) {
    skipped_ = 0;
    return true;
  }
  ++skipped_;
  return false;
}

}  // namespace platform::detail
