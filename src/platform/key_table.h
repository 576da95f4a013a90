#pragma once
// Which keys and buttons are down, as virtual-key codes, kept from the
// events the pump sees (the system's own keyboard state misses injected
// events). Main thread only.

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input.h"

namespace platform::detail {

class CKeyTable {
 public:
  // A source is one physical key or button: a scancode, or
  // buttonSource(SDL button number).
  static constexpr int kScancodes = 512;
  static constexpr int kSources = kScancodes + 8;
  static constexpr int buttonSource(int sdlButton) { return kScancodes + (sdlButton & 7); }

  // Marks the source down under one or two codes (0 = none). False when
  // it was already down (a repeat): nothing changes then.
  bool press(int source, int virtualKey, int sideVirtualKey = 0);
  // Releases the source under the codes it was pressed with.
  void release(int source);
  // A code is down while any source pressed under it is.
  bool isDown(int virtualKey) const;
  // Everything up (focus lost: the releases will go elsewhere).
  void clear();

 private:
  std::bitset<kSources> down_;
  std::array<std::array<uint8_t, 2>, kSources> codes_{};
  std::array<uint8_t, 256> count_{};
};

// The process-wide input state the pump fills and input.h reads.
struct CInputState {
  CKeyTable keys;
  Point cursor;
  // Where the queued synthetic events leave the cursor: a synthetic button
  // press follows a synthetic move made before it, though neither has
  // been pumped yet.
  Point injectedCursor;
  bool injectedCursorPending = false;
  // The input method's composition in progress, in the game encoding.
  bool composing = false;
  std::string composition;
  // The input method's candidates (game encoding) and the selected one.
  std::vector<std::string> candidates;
  int selectedCandidate = -1;
};
CInputState& inputState();

}  // namespace platform::detail
