#pragma once
// Window messages, with the numbers the engine's window code was designed
// around: the event pump translates the system's events into these, so the
// engine switches on values it knows.

#include <cstdint>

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
constexpr uint32_t WM_MOVIE_END = 0x0401;  // first application message

// wParam of WM_SIZE.
constexpr uintptr_t SIZE_RESTORED = 0;
constexpr uintptr_t SIZE_MAXIMIZED = 2;

// One wheel notch.
constexpr int WHEEL_DELTA = 120;

struct Message {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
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

// The message queue of the main window: pump() moves every pending system
// event into it (updating the key table of input.h on the way); the engine
// then takes messages one at a time. Main thread only.
void pump();
// Removes the oldest message into `out`; false when the queue is empty.
bool peekMessage(Message& out);
bool hasMessage();
void postMessage(const Message& message);
// Posts WM_QUIT with the exit code in wParam.
void postQuit(int exitCode);

}  // namespace platform
