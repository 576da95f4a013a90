/*
 * Implements the first-in, first-out message queue and the packing of characters into WM_CHAR
 * parameters. The free functions all work on the single queue that messageQueue() creates on first
 * use.
 */
#include "platform/messages.h"

#include "platform/message_queue.h"

namespace platform {
namespace detail {

bool CMessageQueue::take(Message& out) {
  if (messages_.empty()) return false;
  out = messages_.front();
  messages_.pop_front();
  return true;
}

void CMessageQueue::postMouseMove(intptr_t pointParam) {
  // Only the newest message may be rewritten: changing an older move would alter the cursor's path
  // before a click queued after it.
  if (!messages_.empty() && messages_.back().message == WM_MOUSEMOVE) {
    messages_.back().lParam = pointParam;
    return;
  }
  messages_.push_back(Message{WM_MOUSEMOVE, 0, pointParam});
}

void CMessageQueue::postClose() {
  if (!holds(WM_CLOSE)) messages_.push_back(Message{WM_CLOSE, 0, 0});
}

bool CMessageQueue::holds(uint32_t message) const {
  for (const Message& waiting : messages_)
    if (waiting.message == message) return true;
  return false;
}

CMessageQueue& messageQueue() {
  static CMessageQueue queue;
  return queue;
}

}  // namespace detail

uintptr_t makeCharParam(std::string_view character) {
  uintptr_t packed = 0;
  // Bytes past the fourth are dropped. For 0x82 0xA0 the value goes from 0x82 to 0x82A0.
  for (size_t i = 0; i < character.size() && i < sizeof(uint32_t); ++i)
    packed = (packed << 8) | static_cast<unsigned char>(character[i]);
  return packed;
}

std::string charParamText(uintptr_t wParam) {
  std::string bytes;
  // Reads from the top byte down and skips zeros until the first byte is found, so 0x82A0 gives
  // two bytes and 0 an empty string.
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto byte = static_cast<unsigned char>((wParam >> shift) & 0xFF);
    if (byte || !bytes.empty()) bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

bool peekMessage(Message& out) { return detail::messageQueue().take(out); }

bool hasMessage() { return !detail::messageQueue().empty(); }

bool quitPending() {
  // Pumping first lets a close that has just arrived be seen; the messages stay queued for
  // peekMessage().
  pump();
  const detail::CMessageQueue& queue = detail::messageQueue();
  return queue.holds(WM_CLOSE) || queue.holds(WM_DESTROY) || queue.holds(WM_QUIT);
}

void postMessage(const Message& message) { detail::messageQueue().post(message); }

void postQuit(int exitCode) { detail::messageQueue().post(Message{WM_QUIT, static_cast<uintptr_t>(exitCode), 0}); }

}  // namespace platform
