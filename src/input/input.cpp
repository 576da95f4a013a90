/*
 * Turns the platform's key and cursor readings into per-poll key states and screen positions. Each
 * poll advances the states, and the queries then answer from them, so an edge lasts until the next
 * poll. Wheel turns enter through markWheel instead and last until a query takes them. The cursor
 * is read at most once per poll, on first demand.
 */
#include "input/input.h"

#include <cmath>
#include <memory>

#include "platform/input.h"
#include "platform/window.h"

namespace {

// Empty until instance() is first called and again after destroy(), which invalidates references
// handed out before; the next instance() makes a fresh object.
std::unique_ptr<CInput>& slot() {
  static std::unique_ptr<CInput> input;
  return input;
}

bool isWheel(int key) { return key == CInput::VK_WHEEL_UP || key == CInput::VK_WHEEL_DOWN; }

bool inForeground() {
  const platform::CPlatformWindow* window = platform::mainWindow();
  return window && window->isForeground();
}

}  // namespace

CInput& CInput::instance() {
  auto& input = slot();
  if (!input) input = std::make_unique<CInput>();
  return *input;
}

void CInput::destroy() { slot().reset(); }

// A key still physically down counts as newly pressed at the next poll.
void CInput::resetState() {
  states_.fill(KEY_UP);
  pressTimes_.fill(0);
}

void CInput::poll(uint32_t time) {
  for (int key = 0; key < kKeyCount; ++key) {
    // The wheel has no held position to read; polling it would wipe a mark before a query sees it.
    if (isWheel(key)) continue;
    int32_t& state = states_[static_cast<size_t>(key)];
    if (platform::isKeyDown(key)) {
      if (state == KEY_UP || state == KEY_RELEASED) {
        state = KEY_PRESSED;
        pressTimes_[static_cast<size_t>(key)] = time;
      } else {
        // The press time is not renewed, so once past kRepeatDelay the key is repeating at every
        // poll until it is released.
        state = KEY_HELD;
        // Measured as a difference, so the delay holds across the clock's wrap.
        if (time - pressTimes_[static_cast<size_t>(key)] > kRepeatDelay) state = KEY_REPEATING;
      }
    } else {
      // A release is visible for exactly one poll: held, released, up.
      state = (state == KEY_PRESSED || state == KEY_HELD || state == KEY_REPEATING) ? KEY_RELEASED : KEY_UP;
    }
  }
  positionValid_ = false;
  lastPoll_ = time;
}

// When the keyboard is given back, keys still down become held, so the press that ended the typing
// gives no edge. Their repeat delay starts again from the last poll.
void CInput::setKeyboardTaken(bool taken) {
  if (keyboardTaken_ && !taken) {
    for (int key = 0; key < kKeyCount; ++key) {
      if (isWheel(key) || !platform::isKeyDown(key)) continue;
      int32_t& state = states_[static_cast<size_t>(key)];
      if (state == KEY_UP || state == KEY_RELEASED || state == KEY_PRESSED) {
        state = KEY_HELD;
        pressTimes_[static_cast<size_t>(key)] = lastPoll_;
      }
    }
  }
  keyboardTaken_ = taken;
}

int CInput::markWheel(bool up) {
  const int key = up ? VK_WHEEL_UP : VK_WHEEL_DOWN;
  states_[static_cast<size_t>(key)] = KEY_PRESSED;
  return key;
}

// Answers false for keys out of range and while the window is in the background. A taken keyboard
// silences keys but not the mouse buttons or the wheel, and the left and right buttons also need
// the cursor inside the client area.
bool CInput::query(int key, Query kind) {
  if (key < 0 || key >= kKeyCount) return false;
  if (!inForeground()) return false;
  const bool button = key == platform::VK_LBUTTON || key == platform::VK_RBUTTON || key == platform::VK_MBUTTON;
  if (keyboardTaken_ && !button && !isWheel(key)) return false;
  if ((key == platform::VK_LBUTTON || key == platform::VK_RBUTTON) && !isCursorInClient()) return false;
  // States are stored by physical button, so with swapped buttons a question about the left one
  // reads the right one's state.
  if (platform::buttonsSwapped() && (key == platform::VK_LBUTTON || key == platform::VK_RBUTTON)) {
    key = key == platform::VK_LBUTTON ? platform::VK_RBUTTON : platform::VK_LBUTTON;
  }
  const int32_t s = states_[static_cast<size_t>(key)];
  bool answer = false;
  switch (kind) {
    case Query::Down: answer = s == KEY_PRESSED || s == KEY_HELD || s == KEY_REPEATING; break;
    case Query::DownEdge:
    case Query::Decide: answer = s == KEY_PRESSED; break;
    case Query::Push: answer = s == KEY_PRESSED || s == KEY_REPEATING; break;
    case Query::UpEdge: return s == KEY_RELEASED;  // a release consumes nothing
  }
  // Any positive answer uses up the wheel mark, even a plain isDown, so one turn is answered once.
  if (answer && isWheel(key)) states_[static_cast<size_t>(key)] = KEY_UP;
  return answer;
}

bool CInput::isDown(int key) { return query(key, Query::Down); }
bool CInput::isDownEdge(int key) { return query(key, Query::DownEdge); }
bool CInput::isUpEdge(int key) { return query(key, Query::UpEdge); }
bool CInput::isPush(int key) { return query(key, Query::Push); }
bool CInput::isDecide(int key) { return query(key, Query::Decide); }

void CInput::readPosition() {
  if (positionValid_) return;
  const platform::Point client = platform::cursorClientPosition();
  client_ = CPoint(client.x, client.y);
  // Removes the bar, scales, and rounds to the nearest unit: with barX_ 100 and scale_ 0.5, client
  // x 301 gives 100.5, which becomes 101.
  screen_ = CPoint(static_cast<int>(std::floor((static_cast<float>(client.x) - barX_) * scale_ + 0.5f)),
                   static_cast<int>(std::floor((static_cast<float>(client.y) - barY_) * scale_ + 0.5f)));
  positionValid_ = true;
}

CPoint CInput::getScreenPosition() {
  readPosition();
  return screen_;
}

CPoint CInput::getClientPosition() {
  readPosition();
  return client_;
}

bool CInput::isCursorInClient() {
  readPosition();
  const platform::CPlatformWindow* window = platform::mainWindow();
  if (!window) return false;
  const platform::Size size = window->clientSize();
  return client_.getX() >= 0 && client_.getX() <= size.width && client_.getY() >= 0 && client_.getY() <= size.height;
}

// The inverse of readPosition's mapping, so scale_ must not be zero: with barX_ 100 and scale_
// 0.5, x 101 goes to client x 302.
void CInput::setMousePosition(int x, int y) {
  // The desktop-absolute movement of the original reduces to a client
  // position here: the platform warps within the window.
  const int clientX = static_cast<int>(std::floor(static_cast<float>(x) / scale_ + barX_));
  const int clientY = static_cast<int>(std::floor(static_cast<float>(y) / scale_ + barY_));
  platform::setCursorClientPosition(clientX, clientY);
}
