/*
 * Compares clock readings with a running schedule and either sleeps, goes on at once or marks the
 * frame late. The last stamp and the carry hold the schedule between calls. Changing the rate
 * clears both.
 */
#include "app/fps.h"

#include "platform/clock.h"

namespace {
constexpr uint32_t kOneSecond = 1024000;  // in 1/1024 ms
constexpr int32_t kOneMillisecond = 1024;
}  // namespace

void CFps::setFps(int rate) {
  rate_ = rate ? rate : 60;
  period_ = kOneSecond / static_cast<uint32_t>(rate_);
  last_ = 0;
  carry_ = 0;
  late_ = false;
  noWait_ = false;
}

uint32_t CFps::now() {
  lastMilliseconds_ = platform::clock().now();
  return lastMilliseconds_ << 10;
}

void CFps::waitFrame() {
  if (noWait_ || fixedStep_) {
    now();
    last_ = 0;
    late_ = false;
    return;
  }
  if (last_ == 0) {
    last_ = now();
    late_ = false;
    return;
  }
  const uint32_t current = now();
  const uint32_t elapsed = current - last_;
  if (elapsed >= kOneSecond) {
    setFps(rate_);
    last_ = current;
    return;
  }
  // At 60 frames a second the period is 17066. With no carry and 10240 elapsed, 6826 remain: 6 ms
  // are slept, and 682 is carried if exactly 6 ms pass.
  const int32_t remaining = static_cast<int32_t>(period_) + carry_ - static_cast<int32_t>(elapsed);
  if (remaining < 0) {
    // The stamp stays where it is, so the next call measures from the same point with one more
    // period allowed.
    carry_ += static_cast<int32_t>(period_);
    late_ = true;
    return;
  }
  if (remaining < kOneMillisecond) {
    last_ = current;
    carry_ = remaining;
    late_ = false;
    return;
  }
  platform::clock().sleep(static_cast<uint32_t>(remaining) >> 10);
  const uint32_t after = now();
  last_ = after;
  carry_ = remaining - static_cast<int32_t>(after - current);
  late_ = false;
}
