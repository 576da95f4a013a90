#pragma once
// Whether asking the display connection for input could find any.
//
// Asking costs a system call on X11 (and a wake-up of its reader) every
// frame, most of what a window costs while a game waits for a click. Input
// can only be waiting when the connection's socket has bytes or libX11 has
// events already read (while waiting for a reply); other drivers, and an
// input-method composition in progress (its text comes over a bus of its
// own), are always asked. Every few frames
// the connection is asked anyway, for what the video layer does on its own
// schedule (screen-saver suspension, signals turned into quit events).

namespace platform::detail {

class CPumpGate {
 public:
  // Whether this frame should pump the display connection.
  bool due();

 private:
  int skipped_ = 0;
};

}  // namespace platform::detail
