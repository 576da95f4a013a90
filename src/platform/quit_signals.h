#pragma once
// SIGINT and SIGTERM as requests to close, taken by the engine's own
// handler from the start of the display on (SDL is told to install none):
// a quit from outside then always goes through the engine's quit path,
// whatever SDL's subsystems do with their handlers.

namespace platform::detail {

void installQuitSignals();
// Whether a quit signal came since the last call.
bool takeQuitSignal();

}  // namespace platform::detail
