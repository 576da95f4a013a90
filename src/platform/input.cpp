/*
 * Reads of keys and cursor look at the shared state behind detail::inputState(), while the inject
 * functions build SDL events carrying the main window's id and push them on SDL's queue. An
 * injected key therefore does not show in isKeyDown until the pump has handled its event. Two
 * functions write the state themselves: setCursorClientPosition sets the cursor at once, and
 * injectMouseMove notes where the cursor is going to be, for injectButton. Text goes out as UTF-8,
 * converted from the game encoding.
 */
#include "platform/input.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/code_page.h"
#include "platform/display_state.h"
#include "platform/files.h"
#include "platform/key_map.h"
#include "platform/key_table.h"
#include "platform/text_input_events.h"
#include "platform/window.h"

namespace platform {
namespace {

SDL_Window* sdlMainWindow() {
  CPlatformWindow* window = mainWindow();
  return window ? static_cast<SDL_Window*>(window->nativeHandle()) : nullptr;
}

}  // namespace

namespace detail {

// 0 without a main window; SDL gives no window that id.
Uint32 mainWindowId() {
  SDL_Window* window = sdlMainWindow();
  return window ? SDL_GetWindowID(window) : 0;
}

}  // namespace detail

using detail::mainWindowId;

namespace {

uint8_t sdlButton(int button) {
  switch (button) {
    case VK_LBUTTON: return SDL_BUTTON_LEFT;
    case VK_RBUTTON: return SDL_BUTTON_RIGHT;
    case VK_MBUTTON: return SDL_BUTTON_MIDDLE;
    case VK_XBUTTON1: return SDL_BUTTON_X1;
    case VK_XBUTTON2: return SDL_BUTTON_X2;
    default: return 0;
  }
}

std::string toUtf8(const std::string& text) { return CCodePage::toUtf8(text, textEncoding()); }

// Where a UTF-8 text may be cut to at most `limit` bytes without splitting
// a character.
size_t utf8Cut(const std::string& text, size_t from, size_t limit) {
  // With 12 characters of 3 bytes and a limit of 31, the first cut falls on byte 31, inside the
  // 11th character, and steps back over continuation bytes (10xxxxxx) to byte 30.
  size_t end = std::min(text.size(), from + limit);
  if (end == text.size()) return end;
  while (end > from && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

}  // namespace

bool isKeyDown(int virtualKey) { return detail::inputState().keys.isDown(virtualKey); }

Point cursorClientPosition() { return detail::inputState().cursor; }

void setCursorClientPosition(int x, int y) {
  // Stored before the warp, since the motion event of a warp is seen only by a later pump; without
  // a window or with the offscreen driver this is the whole effect.
  detail::inputState().cursor = Point{x, y};
  SDL_Window* window = sdlMainWindow();
  if (window && !detail::offscreenDriver()) SDL_WarpMouseInWindow(window, x, y);
}

bool buttonsSwapped() { return false; }

void injectKey(int virtualKey, bool down) {
  const int scancode = detail::scancodeForVirtualKey(virtualKey);
  if (!scancode) return;
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = mainWindowId();
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
  SDL_PushEvent(&event);
}

void injectButton(int button, bool down) {
  const uint8_t sdl = sdlButton(button);
  if (!sdl) return;
  const auto& state = detail::inputState();
  // A press queued after an injected move must carry the move's point, which state.cursor does not
  // have until the pump has run.
  const Point cursor = state.injectedCursorPending ? state.injectedCursor : cursorClientPosition();
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = mainWindowId();
  event.button.button = sdl;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = cursor.x;
  event.button.y = cursor.y;
  SDL_PushEvent(&event);
}

void injectMouseMove(int x, int y) {
  auto& state = detail::inputState();
  state.injectedCursor = Point{x, y};
  state.injectedCursorPending = true;
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = mainWindowId();
  event.motion.x = x;
  event.motion.y = y;
  SDL_PushEvent(&event);
}

void injectWheel(bool up) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.windowID = mainWindowId();
  event.wheel.y = up ? 1 : -1;
  event.wheel.preciseY = up ? 1.0f : -1.0f;
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&event);
}

void injectText(const std::string& text) { detail::pushTextUtf8(toUtf8(text)); }

namespace detail {

void pushTextUtf8(const std::string& utf8) {
  for (size_t from = 0; from < utf8.size();) {
    // One byte of SDL's fixed text array is kept for the terminating zero, which the zeroed event
    // already holds. Longer text becomes several events in order.
    const size_t end = utf8Cut(utf8, from, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    // No boundary was found within the limit, as in malformed text made of continuation bytes;
    // going on from the same place would never end.
    if (end == from) break;
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = mainWindowId();
    std::memcpy(event.text.text, utf8.data() + from, end - from);
    SDL_PushEvent(&event);
    from = end;
  }
}

void pushCompositionUtf8(const std::string& utf8, int cursor) {
  SDL_Event event{};
  event.type = SDL_TEXTEDITING_EXT;
  event.editExt.windowID = mainWindowId();
  // The extended event carries a heap string, so a composition is not cut to the size of a fixed
  // array as typed text is.
  event.editExt.text = SDL_strdup(utf8.c_str());
  event.editExt.start = cursor;
  // The pump frees the text; a failed push leaves it to us.
  if (SDL_PushEvent(&event) != 1) SDL_free(event.editExt.text);
}

}  // namespace detail

void injectComposition(const std::string& text, int cursor) { detail::pushCompositionUtf8(toUtf8(text), cursor); }

void injectCloseRequest() {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = mainWindowId();
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&event);
}

}  // namespace platform
