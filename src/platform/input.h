#pragma once
// Keyboard and mouse state, as Windows virtual-key codes (0-255: 1, 2 and 4
// the left, right and middle buttons, 13 Enter, 16/17/18 Shift, Control and
// Alt on either side, 27 Escape, 32 Space, 33-40 the page and arrow keys,
// 45/46 Insert/Delete, 48-57 digits, 65-90 letters, 112-123 F1-F12).
// The table is filled by pump() (messages.h) from window events, so events
// injected below go through exactly the same path. Main thread only.

#include <cstdint>
#include <string>

namespace platform {

// Virtual-key codes the layer produces (scripts see the same numbers).
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_XBUTTON1 = 0x05;
constexpr int VK_XBUTTON2 = 0x06;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;  // Alt
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_KANA = 0x15;
constexpr int VK_CONVERT = 0x1C;
constexpr int VK_NONCONVERT = 0x1D;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;  // Page Up
constexpr int VK_NEXT = 0x22;   // Page Down
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SNAPSHOT = 0x2C;  // Print Screen
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
// '0'-'9' and 'A'-'Z' are their own codes.
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_NUMPAD0 = 0x60;  // to VK_NUMPAD0 + 9
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;  // to VK_F1 + 23 (F24)
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
// Either-side keys also set their side's own code.
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
// Punctuation, named for the US layout positions.
constexpr int VK_OEM_1 = 0xBA;       // ; :
constexpr int VK_OEM_PLUS = 0xBB;    // = +
constexpr int VK_OEM_COMMA = 0xBC;   // , <
constexpr int VK_OEM_MINUS = 0xBD;   // - _
constexpr int VK_OEM_PERIOD = 0xBE;  // . >
constexpr int VK_OEM_2 = 0xBF;       // / ?
constexpr int VK_OEM_3 = 0xC0;       // ` ~
constexpr int VK_OEM_4 = 0xDB;       // [ {
constexpr int VK_OEM_5 = 0xDC;       // \ |
constexpr int VK_OEM_6 = 0xDD;       // ] }
constexpr int VK_OEM_7 = 0xDE;       // ' "
constexpr int VK_OEM_102 = 0xE2;     // the extra key of ISO and Japanese keyboards

struct Point {
  int x = 0;
  int y = 0;
};

// Codes outside 0-255 are never down.
bool isKeyDown(int virtualKey);
// Cursor position in client pixels of the main window, as of the last
// mouse event the pump saw (outside the client area while a button drag
// holds the mouse). Moving it warps the real cursor where there is one;
// either way later reads see the new position at once.
Point cursorClientPosition();
void setCursorClientPosition(int x, int y);
// Whether the system swaps the primary and secondary buttons (never here).
bool buttonsSwapped();

// The virtual-key code of a keyboard scancode (SDL_Scancode value); 0 when
// the key has none.
int virtualKeyFromScancode(int scancode);

// Synthetic input, queued as window events so that the next pump() handles
// it like real input: for automated play-throughs and tests. Nothing is
// queued before initialiseDisplay (window.h). A key press types no text:
// use injectText for characters.
void injectKey(int virtualKey, bool down);  // codes no key gives are ignored
void injectButton(int button, bool down);   // 1 left, 2 right, 4 middle, 5/6 X buttons
void injectMouseMove(int x, int y);         // client pixels
void injectWheel(bool up);                  // one notch
// Typed text in the game encoding, as committed by the keyboard or the
// input method: WM_CHAR messages.
void injectText(const std::string& text);
// An input method's composition in progress (game encoding; empty ends
// it), with the cursor position in characters.
void injectComposition(const std::string& text, int cursor);
// The window's close box.
void injectCloseRequest();

}  // namespace platform
