#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/compose_cache.h"
#include "platform/display_state.h"
#include "platform/key_table.h"
#include "platform/message_queue.h"
#include "platform/quit_signals.h"
#include "platform/session_bus.h"
#include "platform/ui.h"
#include "platform/window.h"

namespace platform {
namespace {

bool gInitialised = false;
bool gOffscreen = false;
bool gGlWanted = true;
std::string gError;
Size gDesktopOverride;

bool environmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

namespace detail {
bool offscreenDriver() { return gOffscreen; }
bool glWindowsWanted() { return gGlWanted; }
bool gpuFound() {
  if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE"); forced && *forced && std::strcmp(forced, "0") != 0)
    return false;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}
}  // namespace detail

bool windowsMadeForGl() { return detail::glWindowsWanted(); }
bool gpuPresent() { return detail::gpuFound(); }

bool initialiseDisplay(const DisplayOptions& options) {
  if (gInitialised) return false;
  gError.clear();
  // A driver named in the environment always wins (SDL ignores a hint of
  // normal priority when the variable is set).
  if (options.headless) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, options.softwareOnly ? "dummy" : "offscreen");
    setHeadless(true);
  } else if (!environmentSet("SDL_VIDEODRIVER") && !environmentSet("DISPLAY") && !environmentSet("WAYLAND_DISPLAY")) {
    gError = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (run headless, or name a driver in SDL_VIDEODRIVER)";
    return true;
  }
  // The engine turns a close request into its own quit path; SDL must not
  // add a second quit event when the only window is closed.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Japanese compositions outgrow the 32 bytes of a plain editing event.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  // Quit signals are the engine's own (quit_signals.h).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  detail::installQuitSignals();
  bool failed = false;
  {
    const detail::CNoSessionBusGuard noBus;
    const detail::CComposeCacheGuard composeCache;
    failed = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0;
  }
  if (failed) {
    gError = std::string("cannot open the display: ") + SDL_GetError();
    return true;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // On X11 a window surface is the server's shared memory; SDL would
  // otherwise make it a GL texture, which without a GPU is the costly path
  // the surface is chosen to avoid. (Read at the first surface asked for.)
  if (driver && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  gOffscreen = driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
  // Off-screen drivers show nothing, so nobody could answer a message box.
  if (gOffscreen) setHeadless(true);
  // GL drawn by the CPU costs more than copying frames to the window's
  // own surface, so only a GPU earns a GL window.
  gGlWanted = !options.softwareOnly && (options.glAsked || detail::gpuFound());
  gInitialised = true;
  return false;
}

void shutdownDisplay() {
  if (!gInitialised) return;
  if (CPlatformWindow* window = mainWindow()) window->destroy();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // What the old connection left must not leak into the next one.
  detail::inputState() = detail::CInputState{};
  detail::messageQueue().clear();
  gInitialised = false;
  gOffscreen = false;
}

std::string displayError() { return gError; }

std::string videoDriver() {
  if (!gInitialised) return std::string();
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver ? driver : "";
}

Size desktopSize() {
  if (gDesktopOverride.width > 0 && gDesktopOverride.height > 0) return gDesktopOverride;
  int display = 0;
  if (CPlatformWindow* window = mainWindow(); window && window->exists())
    display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window->nativeHandle()));
  SDL_DisplayMode mode{};
  if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) return Size{};
  return Size{mode.w, mode.h};
}

void setDesktopSizeOverride(Size size) { gDesktopOverride = size; }

}  // namespace platform
