#pragma once
// What the rest of this layer needs to know about the display connection.

namespace platform::detail {

// Whether the video driver shows nothing (dummy, offscreen): such drivers
// never give input focus and have no cursor to move.
bool offscreenDriver();

// Whether windows should be able to take a GL context (not softwareOnly).
bool glWindowsWanted();

}  // namespace platform::detail
