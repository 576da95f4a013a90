#pragma once
// The queue behind messages.h, with the merging rules the pump needs.
// Main thread only.

#include <deque>

#include "platform/messages.h"

namespace platform::detail {

class CMessageQueue {
 public:
  void post(const Message& message) { messages_.push_back(message); }
  bool take(Message& out);
  bool empty() const { return messages_.empty(); }
  bool holds(uint32_t message) const;
  void clear() { messages_.clear(); }
  // Updates the newest message when it is a WM_MOUSEMOVE, else appends.
  void postMouseMove(intptr_t pointParam);
  // Dropped while a WM_CLOSE is still waiting: one close, one quit path.
  void postClose();

 private:
  std::deque<Message> messages_;
};

CMessageQueue& messageQueue();

}  // namespace platform::detail
