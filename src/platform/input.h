#pragma once
// Keyboard and mouse state, as Windows virtual-key codes (0-255: 1, 2 and 4
// the left, right and middle buttons, 13 Enter, 16/17/18 Shift, Control and
// Alt on either side, 27 Escape, 32 Space, 33-40 the page and arrow keys,
// 45/46 Insert/Delete, 48-57 digits, 65-90 letters, 112-123 F1-F12).
// The table is filled by pump() (messages.h) from window events, so events
// injected below go through exactly the same path. Main thread only.

#include <cstdint>

namespace platform {

struct Point {
  int x = 0;
  int y = 0;
};

bool isKeyDown(int virtualKey);
// Cursor position in client pixels of the main window.
Point cursorClientPosition();
void setCursorClientPosition(int x, int y);
// Whether the system swaps the primary and secondary buttons (never here).
bool buttonsSwapped();

// The virtual-key code of a keyboard scancode (SDL_Scancode value); 0 when
// the key has none.
int virtualKeyFromScancode(int scancode);

// Synthetic input, queued as window events so that the next pump() handles
// it like real input: for automated play-throughs and tests.
void injectKey(int virtualKey, bool down);
void injectButton(int button, bool down);  // 1 left, 2 right, 4 middle
void injectMouseMove(int x, int y);        // client pixels
void injectWheel(bool up);                 // one notch

}  // namespace platform
