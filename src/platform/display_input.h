#pragma once
// Whether asking the display connection for input could find any.
//
// A pump costs several system calls on X11 every frame, most of what a
// window costs while a game waits for a click. Input can only be waiting
// when libX11 holds events, read from the socket or while it waited for a
// reply, and finding out takes one read; other drivers, and an
// input-method composition in progress (its text comes over a bus of its
// own), are always pumped. Every few frames the connection is pumped
// anyway, for what the video layer does on its own schedule (screen-saver
// suspension, signals turned into quit events).

namespace platform::detail {

class CPumpGate {
 public:
  // Whether this frame should pump the display connection.
  bool due();

 private:
  int skipped_ = 0;
};

}  // namespace platform::detail
