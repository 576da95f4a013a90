#pragma once
// Window messages, with the numbers the engine's window code was designed
// around: the event pump translates the system's events into these, so the
// engine switches on values it knows.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_IME_STARTCOMPOSITION = 0x010D;
constexpr uint32_t WM_IME_ENDCOMPOSITION = 0x010E;
constexpr uint32_t WM_IME_COMPOSITION = 0x010F;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_SIZING = 0x0214;
constexpr uint32_t WM_IME_NOTIFY = 0x0282;  // wParam: text_input.h
constexpr uint32_t WM_MOVIE_END = 0x0401;  // first application message

// wParam of WM_SIZE.
constexpr uintptr_t SIZE_RESTORED = 0;
constexpr uintptr_t SIZE_MAXIMIZED = 2;

// One wheel notch.
constexpr int WHEEL_DELTA = 120;

// lParam of WM_KEYDOWN and WM_SYSKEYDOWN: a repeat count of 1 in the low
// word, plus these bits (the context bit only in WM_SYSKEYDOWN). A key
// held down sends its message again at the system's repeat rate, with
// KEY_PARAM_PREVIOUS_DOWN set: handlers of one-shot keys (Alt+Enter)
// should ignore those.
constexpr intptr_t KEY_PARAM_CONTEXT_ALT = intptr_t{1} << 29;
constexpr intptr_t KEY_PARAM_PREVIOUS_DOWN = intptr_t{1} << 30;

// lParam of WM_IME_COMPOSITION: the composition text changed.
constexpr intptr_t GCS_COMPSTR = 0x0008;

struct Message {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  bool operator==(const Message&) const = default;
};

// lParam of mouse messages: x in the low word, y in the high word (client
// pixels, signed 16-bit each). wParam of WM_MOUSEWHEEL: the signed delta in
// the high word.
constexpr intptr_t makePointParam(int x, int y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                               static_cast<uint16_t>(x));
}
constexpr int pointParamX(intptr_t lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
constexpr int pointParamY(intptr_t lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }
constexpr uintptr_t makeWheelParam(int delta) {
  return static_cast<uintptr_t>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16;
}
constexpr int wheelParamDelta(uintptr_t wParam) { return static_cast<int16_t>((wParam >> 16) & 0xFFFF); }
constexpr uint16_t wheelParamRaw(uintptr_t wParam) { return static_cast<uint16_t>((wParam >> 16) & 0xFFFF); }

// wParam of WM_CHAR: one character in the game encoding, its bytes in
// order from the most significant non-zero byte down (Shift_JIS "あ" is
// 0x82A0, UTF-8 "あ" 0xE38182, "a" 0x61). Characters never contain a 0
// byte, so the packing is unambiguous.
uintptr_t makeCharParam(std::string_view character);
std::string charParamText(uintptr_t wParam);

// The input method's composition, in the game encoding, as of the last
// pump() (empty when nothing is being composed). Typing with an input
// method gives WM_IME_STARTCOMPOSITION, then WM_IME_COMPOSITION (lParam
// GCS_COMPSTR, wParam the cursor position in characters) whenever the
// text changes, then WM_IME_ENDCOMPOSITION; the committed text arrives as
// WM_CHAR messages after it.
std::string compositionText();

// The message queue of the main window: pump() moves every pending system
// event into it (updating the key table of input.h on the way); the engine
// then takes messages one at a time. Main thread only.
//
// What the pump posts:
// - WM_KEYDOWN, wParam the virtual key (keys without a code post
//   nothing); WM_SYSKEYDOWN instead while Alt is held without Control
//   (Control+Alt is AltGr on many layouts). Key releases post nothing.
// - WM_CHAR for typed text, and 8 and 13 for Backspace and Enter (not
//   while Alt is held).
// - WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN with the client point in
//   lParam and wParam 0; releases and the X buttons post nothing.
// - At most one WM_MOUSEMOVE per pump, with the last position, after the
//   pump's other messages; when the newest queued message is a WM_MOUSEMOVE
//   it is updated instead, so motion never piles up.
// - WM_MOUSEWHEEL with +-WHEEL_DELTA for one notch (+ away from the user)
//   and +-2*WHEEL_DELTA for a larger step; lParam the client point.
// - WM_CLOSE for the window's close box and for a quit request of the
//   system (SIGINT, SIGTERM); not while a WM_CLOSE is still queued.
// - WM_SIZE with the client size in lParam (width low, height high):
//   wParam SIZE_RESTORED when the size changed, SIZE_MAXIMIZED when the
//   window was maximised.
// - The composition messages described above, and WM_IME_NOTIFY when the
//   input method's candidate list opens, changes or closes (text_input.h).
// Losing the input focus releases every key and button in the table.
void pump();
// Pumps, then tells whether a WM_CLOSE, WM_DESTROY or WM_QUIT waits in the
// queue: for work that runs long inside a frame, to see a quit coming.
bool quitPending();
// Removes the oldest message into `out`; false when the queue is empty.
bool peekMessage(Message& out);
bool hasMessage();
void postMessage(const Message& message);
// Posts WM_QUIT with the exit code in wParam.
void postQuit(int exitCode);

}  // namespace platform
