/*
 * Turns SDL events into the messages the engine reads from its queue, and keeps the shared input
 * state (key table, cursor, composition text) in step with them. pump drains SDL's queue in order
 * and hands most events to a helper that updates the state and posts. Key and button releases only
 * reach the key table, and pointer motion is folded into one mouse-move message after the drain.
 * Text goes through toGameEncoding first, so the messages and the stored composition are in the
 * game's encoding.
 */
#include <SDL.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/display_input.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/key_map.h"
#include "platform/key_table.h"
#include "platform/quit_signals.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "platform/messages.h"
#include "platform/shell_children.h"
#include "platform/text_input_events.h"

namespace platform {

namespace detail {

// Code 2 is UTF-8 already, so the bytes pass as they are; the other codes go through the code
// page. The setting is read on each call, so a change applies from the next text on.
std::string toGameEncoding(std::string_view utf8) {
  const int encoding = textEncoding();
  return encoding == 2 ? std::string(utf8) : CCodePage::fromUtf8(utf8, encoding);
}

}  // namespace detail

using detail::toGameEncoding;

namespace {

void post(uint32_t message, uintptr_t wParam, intptr_t lParam) { detail::messageQueue().post(Message{message, wParam, lParam}); }

// Packs the cursor as it stands at the call, so a caller with a newer position stores it first.
intptr_t cursorParam() {
  const Point& cursor = detail::inputState().cursor;
  return makePointParam(cursor.x, cursor.y);
}

// The lead byte alone decides: 0x41 gives 1, 0xC3 gives 2, 0xE3 gives 3. Stray trail bytes (0x80
// to 0xBF) and 0xF8 and above count as 1, so textInput always moves forward.
size_t utf8Length(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

void keyDown(const SDL_KeyboardEvent& key) {
  auto& keys = detail::inputState().keys;
  const int scancode = key.keysym.scancode;
  const int virtualKey = virtualKeyFromScancode(scancode);
  // press stands left of the || because it must run for every event; on the right, a repeat
  // flagged by SDL would skip it. It also runs before the test for a virtual key, so the table
  // hears of keys that have none.
  const bool repeat = !keys.press(scancode, virtualKey, detail::sideVirtualKeyFromScancode(scancode)) || key.repeat;
  if (!virtualKey) return;
  // Injected events carry no modifier state; the table knows.
  const bool alt = keys.isDown(VK_MENU) || (key.keysym.mod & KMOD_ALT);
  const bool control = keys.isDown(VK_CONTROL) || (key.keysym.mod & KMOD_CTRL);
  // Alt together with Control counts as an ordinary key: Alt+F4 posts WM_SYSKEYDOWN, Ctrl+Alt+F4
  // posts WM_KEYDOWN.
  const bool system = alt && !control;
  const intptr_t lParam = 1 | (system ? KEY_PARAM_CONTEXT_ALT : 0) | (repeat ? KEY_PARAM_PREVIOUS_DOWN : 0);
  post(system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<uintptr_t>(virtualKey), lParam);
  // Text input has no characters for these two; editors still need them.
  if (!alt && (virtualKey == VK_BACK || virtualKey == VK_RETURN)) post(WM_CHAR, static_cast<uintptr_t>(virtualKey), lParam);
}

int virtualKeyFromButton(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return VK_LBUTTON;
    case SDL_BUTTON_RIGHT: return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return VK_MBUTTON;
    case SDL_BUTTON_X1: return VK_XBUTTON1;
    case SDL_BUTTON_X2: return VK_XBUTTON2;
    default: return 0;
  }
}

void mouseButton(const SDL_MouseButtonEvent& event) {
  auto& state = detail::inputState();
  // The click's own position is stored first, so the message below points at the click and not at
  // the last motion.
  state.cursor = Point{event.x, event.y};
  // Press and release must name the same source, or the table could not pair them.
  const int source = detail::CKeyTable::buttonSource(event.button);
  if (event.state != SDL_PRESSED) {
    state.keys.release(source);
    return;
  }
  const int virtualKey = virtualKeyFromButton(event.button);
  state.keys.press(source, virtualKey);
  // Buttons other than left, right and middle change the key table but post no message.
  const uint32_t message = virtualKey == VK_LBUTTON   ? WM_LBUTTONDOWN
                           : virtualKey == VK_RBUTTON ? WM_RBUTTONDOWN
                           : virtualKey == VK_MBUTTON ? WM_MBUTTONDOWN
                                                      : 0;
  if (message) post(message, 0, cursorParam());
}

void mouseWheel(const SDL_MouseWheelEvent& wheel) {
  // A flipped wheel reports the opposite sign, which is turned back here.
  const int steps = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
  if (steps == 0) return;
  // More than one notch at once becomes a delta the engine does not take
  // for a notch, as on the system it was designed for.
  const int size = (steps == 1 || steps == -1) ? WHEEL_DELTA : 2 * WHEEL_DELTA;
  post(WM_MOUSEWHEEL, makeWheelParam(steps > 0 ? size : -size), cursorParam());
}

// The flag allows one end message for each start, so textInput can call this without asking
// whether a composition is open.
void endComposition() {
  auto& state = detail::inputState();
  if (!state.composing) return;
  state.composing = false;
  state.composition.clear();
  post(WM_IME_ENDCOMPOSITION, 0, 0);
}

void textEditing(const char* utf8, int start) {
  if (!utf8 || !*utf8) {
    endComposition();
    return;
  }
  auto& state = detail::inputState();
  if (!state.composing) post(WM_IME_STARTCOMPOSITION, 0, 0);
  state.composing = true;
  // Stored before the message is posted, because the message carries only the start position; the
  // text itself is fetched through compositionText.
  state.composition = toGameEncoding(utf8);
  post(WM_IME_COMPOSITION, static_cast<uintptr_t>(start < 0 ? 0 : start), GCS_COMPSTR);
}

void textInput(std::string_view utf8) {
  // Committed text closes the composition, and its end message goes out ahead of the characters.
  endComposition();
  for (size_t i = 0; i < utf8.size();) {
    // A sequence cut short at the end takes only the bytes that are left: 0xE3 with one byte after
    // it gives 2, not 3.
    const size_t length = std::min(utf8Length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    const std::string character = toGameEncoding(utf8.substr(i, length));
    i += length;
    // A character the game encoding cannot hold is dropped.
    if (!character.empty()) post(WM_CHAR, makeCharParam(character), 1);
  }
}

void windowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      detail::messageQueue().postClose();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      post(WM_SIZE, SIZE_RESTORED, makePointParam(event.data1, event.data2));
      break;
    case SDL_WINDOWEVENT_MAXIMIZED: {
      // This event carries no size, so the window is asked; if it is already gone, the size posted
      // is 0 by 0.
      int width = 0, height = 0;
      if (SDL_Window* window = SDL_GetWindowFromID(event.windowID)) SDL_GetWindowSize(window, &width, &height);
      post(WM_SIZE, SIZE_MAXIMIZED, makePointParam(width, height));
      break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // The engine draws only when its picture changes; what the window
      // system lost is shown again from the frame kept.
      if (CPlatformWindow* window = mainWindow()) window->repaint();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // The releases of keys held now will go to another window.
      detail::inputState().keys.clear();
      break;
    default:
      break;
  }
}

}  // namespace

std::string compositionText() { return detail::inputState().composition; }

void pump() {
  detail::reapUrlOpeners();
  detail::inputState().injectedCursorPending = false;
  bool moved = false;
  static detail::CPumpGate gate;
  if (detail::takeQuitSignal()) detail::messageQueue().postClose();
  // The gate limits only how often the system is asked. The loop uses SDL_PeepEvents because
  // SDL_PollEvent would pump by itself and get round the gate.
  if (gate.due()) SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    switch (event.type) {
      case SDL_QUIT:
        detail::messageQueue().postClose();
        break;
      case SDL_WINDOWEVENT:
        windowEvent(event.window);
        break;
      case SDL_KEYDOWN:
        keyDown(event.key);
        break;
      case SDL_KEYUP:
        detail::inputState().keys.release(event.key.keysym.scancode);
        break;
      case SDL_MOUSEMOTION:
        detail::inputState().cursor = Point{event.motion.x, event.motion.y};
        moved = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        mouseButton(event.button);
        break;
      case SDL_MOUSEWHEEL:
        mouseWheel(event.wheel);
        break;
      case SDL_TEXTINPUT:
        textInput(event.text.text);
        break;
      case SDL_TEXTEDITING:
        textEditing(event.edit.text, event.edit.start);
        break;
      case SDL_TEXTEDITING_EXT:
        textEditing(event.editExt.text, event.editExt.start);
        // SDL leaves the extended event's text to the receiver to free; textEditing has made its
        // own converted copy by now.
        SDL_free(event.editExt.text);
        break;
      default:
        // This type comes from a call, so it is compared here and not in a case label. The test
        // against 0 keeps an event of type 0 from matching if the call returns 0.
        if (event.type != 0 && event.type == detail::candidateEventType()) {
          post(WM_IME_NOTIFY, detail::takeCandidates(event), 0);
        }
        break;
    }
  }
  // However many motions were drained, one move with the last position is posted, after the
  // messages of the other events.
  if (moved) detail::messageQueue().postMouseMove(cursorParam());
}

}  // namespace platform
