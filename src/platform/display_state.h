#pragma once
// What the rest of this layer needs to know about the display connection.

namespace platform::detail {

// Whether the video driver shows nothing (dummy, offscreen): such drivers
// never give input focus and have no cursor to move.
bool offscreenDriver();

// Whether windows should be able to take a GL context (not softwareOnly).
bool glWindowsWanted();

// Whether the machine has a GPU device to draw with (a DRI render node)
// and GL is not forced into software.
bool gpuFound();

}  // namespace platform::detail
