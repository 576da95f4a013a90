#pragma once
// Keyboard scancodes (SDL_Scancode values) and virtual-key codes, both ways.
// virtualKeyFromScancode itself is declared in input.h.

namespace platform::detail {

// The side-specific code of a modifier key (VK_LSHIFT ... VK_RMENU), 0 for
// every other key.
int sideVirtualKeyFromScancode(int scancode);

// A scancode that gives the virtual key (the left one for the either-side
// modifiers, the main Enter for 13), 0 when no key gives it.
int scancodeForVirtualKey(int virtualKey);

}  // namespace platform::detail
