#pragma once
// The frame limiter: paces frames on a fixed schedule in 1/1024 ms units,
// carrying the sub-millisecond remainder from frame to frame. A late frame
// keeps the schedule's phase (the frames after it catch up, and the late
// one is not rendered); a stall of a second or more restarts the schedule
// instead of catching up.

#include <cstdint>

class CFps {
 public:
  explicit CFps(int rate = 60) { setFps(rate); }

  // Sets the rate (0 means 60) and restarts the schedule.
  void setFps(int rate);
  // Waits until the next frame is due (see the class comment); afterwards
  // lastMilliseconds() is the frame's time.
  void waitFrame();

  bool isLate() const { return late_; }
  uint32_t lastMilliseconds() const { return lastMilliseconds_; }
  // While set, frames follow each other without waiting and are never late.
  void setNoWait(bool noWait) { noWait_ = noWait; }
  bool noWait() const { return noWait_; }
  // Frames driven by an outside clock (the headless runner's fixed step):
  // the limiter only reads the clock, never waits and is never late.
  void setFixedStep(bool fixedStep) { fixedStep_ = fixedStep; }

  int rate() const { return rate_; }
  uint32_t period() const { return period_; }
  int32_t carry() const { return carry_; }
  uint32_t lastStamp() const { return last_; }

 private:
  uint32_t now();

  int rate_ = 60;
  uint32_t period_ = 0;   // 1/1024 ms
  uint32_t last_ = 0;     // 1/1024 ms; 0: not started
  int32_t carry_ = 0;     // 1/1024 ms
  bool late_ = false;
  bool noWait_ = false;
  bool fixedStep_ = false;
  uint32_t lastMilliseconds_ = 0;
};
