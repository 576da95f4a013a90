#pragma once
// The keyboard and mouse as the engine sees them: polled once per frame,
// one small state machine per virtual-key code, plus the mouse position in
// client pixels and in the logical screen's coordinates. The wheel, which
// cannot be polled, arrives as the pseudo keys 136 (up) and 137 (down),
// each notch answering exactly one query. Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>

#include "geometry/point.h"

class CInput {
 public:
  // Key states.
  static constexpr int KEY_UP = 0;
  static constexpr int KEY_PRESSED = 1;    // went down at this poll
  static constexpr int KEY_HELD = 2;
  static constexpr int KEY_REPEATING = 3;  // held longer than the repeat delay
  static constexpr int KEY_RELEASED = 4;   // went up at this poll

  // The wheel's pseudo keys; every other code is a platform::VK_* key.
  static constexpr int VK_WHEEL_UP = 136;
  static constexpr int VK_WHEEL_DOWN = 137;

  static constexpr int kKeyCount = 256;
  static constexpr uint32_t kRepeatDelay = 500;

  // The process-wide input, created by the first request (the main window's
  // creation); destroy() ends it at shutdown.
  static CInput& instance();
  static void destroy();

  CInput() { resetState(); }
  virtual ~CInput() = default;

  void poll(uint32_t time);
  int markWheel(bool up);
  void resetState();

  bool isDown(int key);
  bool isDownEdge(int key);
  bool isUpEdge(int key);
  bool isPush(int key);
  bool isDecide(int key);

  CPoint getScreenPosition();
  CPoint getClientPosition();
  bool isCursorInClient();
  void setMousePosition(int x, int y);

  void setPointerScale(float scale) { scale_ = scale; }
  void setBarOffsets(float x, float y) {
    barX_ = x;
    barY_ = y;
  }
  float pointerScale() const { return scale_; }

  // While an edit field or a box of the engine's own holds the keyboard,
  // the keys answer every query with false (the mouse buttons and the
  // wheel still answer). When it lets go, the keys and buttons held then
  // count as held, not as pressed anew: the key or click that ended the
  // input does not also reach the game.
  void setKeyboardTaken(bool taken);
  bool keyboardTaken() const { return keyboardTaken_; }

  int state(int key) const { return key >= 0 && key < kKeyCount ? states_[static_cast<std::size_t>(key)] : KEY_UP; }

 private:
  enum class Query { Down, DownEdge, UpEdge, Push, Decide };
  bool query(int key, Query kind);
  void readPosition();

  std::array<int32_t, kKeyCount> states_{};
  std::array<uint32_t, kKeyCount> pressTimes_{};
  bool positionValid_ = false;
  CPoint screen_;
  CPoint client_;
  float scale_ = 1.0f;
  float barX_ = 0.0f;
  float barY_ = 0.0f;
  bool keyboardTaken_ = false;
  uint32_t lastPoll_ = 0;
};
