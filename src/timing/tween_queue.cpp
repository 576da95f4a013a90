#include "timing/tween_queue.h"

bool CTweenQueue::update(uint32_t now) {
  while (!tweens_.empty()) {
    if (!tweens_.front()->update(now)) return false;
    tweens_.pop_front();
  }
  return true;
}

void CTweenQueue::stop() {
  while (!tweens_.empty()) {
    std::unique_ptr<ITween> first = std::move(tweens_.front());
    tweens_.pop_front();
    first->stop();
  }
}

void CTweenQueue::finish() {
  // A completion may reach this queue again: take each tween out first.
  while (!tweens_.empty()) {
    std::unique_ptr<ITween> first = std::move(tweens_.front());
    tweens_.pop_front();
    first->finish();
  }
}
