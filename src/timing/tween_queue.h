#pragma once
// CTweenQueue: tweens that run one after another; each starts (fixes its
// start time) only when it comes first. Main thread only.

#include <deque>
#include <memory>

#include "timing/tween.h"

class CTweenQueue : public ITween {
 public:
  void append(std::unique_ptr<ITween> tween) { tweens_.push_back(std::move(tween)); }
  bool empty() const { return tweens_.empty(); }

  // Runs the first tween; a finished one is dropped and the next runs with
  // the same time. Finished when none is left.
  bool update(uint32_t now) override;
  void stop() override;
  void finish() override;

 private:
  std::deque<std::unique_ptr<ITween>> tweens_;
};
