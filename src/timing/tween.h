#pragma once
// ITween: something that moves with the frame clock until it finishes;
// TTween drives one value along an easing curve. Main thread only.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

#include "timing/easing.h"

class ITween {
 public:
  virtual ~ITween() = default;
  // Moves to the frame time now (ms); true once finished.
  virtual bool update(uint32_t now) = 0;
  // Ends at once: no further value, no completion.
  virtual void stop() = 0;
  // Jumps to the end value and runs the completion.
  virtual void finish() = 0;
};

template <typename T>
class TTween : public ITween {
 public:
  using TSetter = std::function<void(T)>;
  using TCompletion = std::function<void()>;

  // A negative duration counts as 0: the tween ends at its first update.
  TTween(TSetter setter, double from, double to, int32_t duration, int32_t delay = 0)
      : setter_(std::move(setter)), from_(from), to_(to), duration_(duration < 0 ? 0 : duration), delay_(delay) {}

  void setEasing(int32_t easing) { easing_ = easing; }
  // -1: endless; n: n more runs.
  void setLoopCount(int32_t count) { loops_ = count; }
  // -1: endless; n: n more reversals.
  void setYoyoCount(int32_t count) { yoyos_ = count; }
  void setCompletion(TCompletion completion) { completion_ = std::move(completion); }
  bool isFinished() const { return finished_; }

  bool update(uint32_t now) override {
    if (finished_) return true;
    if (start_ == 0) {
      start_ = now + static_cast<uint32_t>(delay_);
      end_ = start_ + static_cast<uint32_t>(duration_);
    }
    double value;
    // The clock wraps: compare by the signed distance. The end is tested
    // first so that a tween without duration ends at its first update.
    if (static_cast<int32_t>(now - end_) >= 0) {
      value = to_;
    } else if (static_cast<int32_t>(now - start_) <= 0) {
      value = from_;
    } else {
      value = ease(easing_, static_cast<double>(now - start_), from_, to_ - from_, static_cast<double>(end_ - start_),
                   overshoot_, period_);
    }
    write(value);
    if (value != to_) return false;
    const uint32_t length = end_ - start_;
    if (loops_ != 0) {
      restart(now, length);
      if (loops_ > 0) --loops_;
      return false;
    }
    if (yoyos_ != 0) {
      std::swap(from_, to_);
      restart(now, length);
      reversed_ = !reversed_;
      if (yoyos_ > 0) --yoyos_;
      return false;
    }
    end();
    return true;
  }

  void stop() override { finished_ = true; }

  void finish() override {
    if (finished_) return;
    write(yoyos_ > 0 && yoyos_ % 2 == 1 ? from_ : to_);
    end();
  }

 private:
  void restart(uint32_t now, uint32_t length) {
    start_ = now;
    end_ = now + length;
  }
  void end() {
    finished_ = true;
    // The completion may destroy the owner of this tween's target.
    if (completion_) {
      TCompletion completion = std::move(completion_);
      completion_ = nullptr;
      completion();
    }
  }
  void write(double value) {
    // Truncated toward zero, kept inside T.
    const double limited = std::clamp(std::trunc(value), static_cast<double>(std::numeric_limits<T>::lowest()),
                                      static_cast<double>(std::numeric_limits<T>::max()));
    setter_(static_cast<T>(limited));
  }

  TSetter setter_;
  TCompletion completion_;
  int32_t easing_ = 0;
  double overshoot_ = 0;
  double period_ = 0;
  double from_;
  double to_;
  int32_t duration_;
  int32_t delay_;
  uint32_t start_ = 0;
  uint32_t end_ = 0;
  int32_t loops_ = 0;
  int32_t yoyos_ = 0;
  bool reversed_ = false;
  bool finished_ = false;
};
