#pragma once
// Scripted input for automated play-throughs: one event a line,
//
//   FRAME key CODE down|up      a virtual-key code
//   FRAME button 1|2|4 down|up  left, right, middle
//   FRAME mouse X Y             move to client pixels X, Y
//   FRAME click X Y             move, left button down; up on the next frame
//   FRAME wheel up|down         one notch
//   FRAME text TEXT             typed text (UTF-8, no spaces), as committed
//                               by the keyboard or the input method
//   FRAME compose [TEXT]        the input method composes TEXT; without
//                               TEXT the composition ends
//   FRAME candidates N [TEXT...] the input method's candidate list with
//                               entry N (from 0) selected; none closes it
//
// '#' starts a comment; blank lines are ignored. Events of frame F are
// delivered before frame F runs, in the order written.

#include <cstdint>
#include <string>
#include <vector>

struct TimelineEvent {
  enum class Kind { Key, Button, Mouse, Wheel, Text, Compose, Candidates };
  uint64_t frame = 0;
  Kind kind = Kind::Key;
  int code = 0;  // key code or button
  bool down = false;  // key, button; wheel: up
  int x = 0, y = 0;
  std::vector<std::string> texts;  // text, compose: one or none; candidates: the list
};

// Parses a timeline. On error returns true with a message "LINE: what".
[[nodiscard]] bool parseInputTimeline(const std::string& text, std::vector<TimelineEvent>& events, std::string& error);
