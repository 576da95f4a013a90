/*
 * Runs the main window on top of SDL: creation, placement, title, full-screen switching and focus.
 * The object records the placement last asked for, which answers size queries while no SDL window
 * exists and is applied again when full-screen ends. The first window created puts itself in a
 * file-level pointer, which mainWindow() returns and frameSize() measures, and destroy() clears
 * it. Showing frames is left to the presenter, which draws to this SDL window and is deleted
 * before it.
 */
#include "platform/window.h"

#include <SDL.h>

#include "platform/code_page.h"
#include "platform/display_state.h"
#include "platform/files.h"
#include "platform/window_presenter.h"

namespace platform {
namespace {

CPlatformWindow* gMainWindow = nullptr;
// The window manager's frame, once a framed window has shown it.
Size gMeasuredFrame;

SDL_Window* sdl(void* handle) { return static_cast<SDL_Window*>(handle); }

// Only the CW_CENTRED marker is translated; other coordinates, negative ones included, reach SDL
// unchanged.
int sdlPosition(int coordinate) { return coordinate == CW_CENTRED ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : coordinate; }

std::string utf8Title(const std::string& title) { return CCodePage::toUtf8(title, textEncoding()); }

}  // namespace

// Borders of 4 left, 4 right, 30 top and 4 bottom give Size{8, 34}. When nothing can be measured
// now, the last measurement is answered, so it outlives a switch to full-screen; before the first
// one it is 0,0.
Size frameSize(uint32_t style) {
  if (style & WS_POPUP) return Size{};
  if (gMainWindow && gMainWindow->exists()) {
    SDL_Window* window = sdl(gMainWindow->nativeHandle());
    int top = 0, left = 0, bottom = 0, right = 0;
    // A borderless or full-screen window shows no frame to measure.
    if (!(SDL_GetWindowFlags(window) & (SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN)) &&
        SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && top + left + bottom + right > 0)
      gMeasuredFrame = Size{left + right, top + bottom};
  }
  return gMeasuredFrame;
}

CPlatformWindow* mainWindow() { return gMainWindow; }

CPlatformWindow::~CPlatformWindow() { destroy(); }

bool CPlatformWindow::create(int left, int top, int clientWidth, int clientHeight, uint32_t style, const std::string& title) {
  // This also drops the repaint handler and the presentedBy_ text, so both have to be set after
  // create(), not before.
  destroy();
  // One missing dimension replaces both: 800 x 0 gives the desktop size, not a window 800 wide.
  if (clientWidth <= 0 || clientHeight <= 0) {
    const Size desktop = desktopSize();
    clientWidth = desktop.width;
    clientHeight = desktop.height;
  }
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (style & WS_POPUP) flags |= SDL_WINDOW_BORDERLESS;
  if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  const std::string text = utf8Title(title);
  SDL_Window* window = nullptr;
  // A GL renderer may want this window later; drivers without GL (dummy)
  // refuse the flag, and the software renderer does not need it.
  if (detail::glWindowsWanted())
    window = SDL_CreateWindow(text.c_str(), sdlPosition(left), sdlPosition(top), clientWidth, clientHeight, flags | SDL_WINDOW_OPENGL);
  if (!window)
    window = SDL_CreateWindow(text.c_str(), sdlPosition(left), sdlPosition(top), clientWidth, clientHeight, flags);
  // The members stay as destroy() left them, so exists() answers false after a failure.
  if (!window) return true;
  window_ = window;
  left_ = left;
  top_ = top;
  client_ = Size{clientWidth, clientHeight};
  style_ = style;
  fullscreen_ = false;
  if (!gMainWindow) gMainWindow = this;
  return false;
}

void CPlatformWindow::destroy() {
  // The presenter's renderer and texture are bound to the SDL window, so they go first.
  delete presenter_;
  presenter_ = nullptr;
  if (window_) SDL_DestroyWindow(sdl(window_));
  window_ = nullptr;
  client_ = Size{};
  fullscreen_ = false;
  repaintHandler_ = nullptr;
  presentedBy_.clear();
  if (gMainWindow == this) gMainWindow = nullptr;
}

bool CPlatformWindow::exists() const { return window_ != nullptr; }

void CPlatformWindow::setPlacement(int left, int top, int clientWidth, int clientHeight, uint32_t style) {
  // Recorded before the window check, so that clientSize() can answer for a window that was never
  // created.
  left_ = left;
  top_ = top;
  client_ = Size{clientWidth, clientHeight};
  style_ = style;
  if (!window_) return;
  SDL_Window* window = sdl(window_);
  SDL_SetWindowBordered(window, (style & WS_POPUP) ? SDL_FALSE : SDL_TRUE);
  SDL_SetWindowResizable(window, (style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowSize(window, clientWidth, clientHeight);
  SDL_SetWindowPosition(window, sdlPosition(left), sdlPosition(top));
}

void CPlatformWindow::setTitle(const std::string& title) {
  if (window_) SDL_SetWindowTitle(sdl(window_), utf8Title(title).c_str());
}

std::string CPlatformWindow::title() const {
  if (!window_) return std::string();
  return CCodePage::fromUtf8(SDL_GetWindowTitle(sdl(window_)), textEncoding());
}

Size CPlatformWindow::clientSize() const {
  if (!window_) return client_;
  Size size;
  // SDL is asked because full-screen or a resize by the user changes the size without touching
  // client_.
  SDL_GetWindowSize(sdl(window_), &size.width, &size.height);
  return size;
}

void CPlatformWindow::setFullscreen(bool fullscreen) {
  if (!window_ || fullscreen == fullscreen_) return;
  SDL_Window* window = sdl(window_);
  if (fullscreen) {
    // The flag changes only on success, so after a refusal the same call tries again instead of
    // returning early.
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) fullscreen_ = true;
    return;
  }
  SDL_SetWindowFullscreen(window, 0);
  fullscreen_ = false;
  // Leaving full-screen keeps the desktop size: the recorded placement
  // has to be applied again.
  SDL_SetWindowSize(window, client_.width, client_.height);
  SDL_SetWindowPosition(window, sdlPosition(left_), sdlPosition(top_));
}

bool CPlatformWindow::isForeground() const {
  if (!window_) return false;
  if (detail::offscreenDriver()) return true;
  return (SDL_GetWindowFlags(sdl(window_)) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

}  // namespace platform
