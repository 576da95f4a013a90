#include "platform/display_input.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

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

bool x11InputWaiting(Display* display) {
  if (XQLength(display) > 0) return true;
  pollfd socket{ConnectionNumber(display), POLLIN, 0};
  return poll(&socket, 1, 0) != 0;
}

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
