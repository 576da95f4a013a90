#pragma once
// The millisecond clock that paces frames.
//
// Readings are unsigned 32-bit milliseconds that wrap around; differences
// taken in unsigned arithmetic stay right across the wrap. A reading is
// never 0: the engine uses 0 for "not started". Main thread only.

#include <cstdint>
#include <memory>

namespace platform {

class IPlatformClock {
 public:
  virtual ~IPlatformClock() = default;
  virtual uint32_t now() = 0;
  // Waits about ms milliseconds (at least 1 ms resolution).
  virtual void sleep(uint32_t ms) = 0;
};

// Real time: the monotonic system clock.
class CMonotonicClock : public IPlatformClock {
 public:
  CMonotonicClock();
  uint32_t now() override;
  void sleep(uint32_t ms) override;

 private:
  uint32_t offset_;
};

// Time that moves only when told: advance() moves it, and sleep() moves it
// at once instead of waiting, so runs on it are repeatable.
class CVirtualClock : public IPlatformClock {
 public:
  explicit CVirtualClock(uint32_t start = 1) : now_(start ? start : 1) {}
  uint32_t now() override { return now_; }
  void sleep(uint32_t ms) override { advance(ms); }
  void advance(uint32_t ms) {
    now_ += ms;
    if (now_ == 0) now_ = 1;
  }

 private:
  uint32_t now_;
};

// The process-wide clock, created (monotonic) on first use. setClock
// replaces it (the headless runner's virtual clock, tests); destroyClock
// ends it at shutdown.
IPlatformClock& clock();
void setClock(std::unique_ptr<IPlatformClock> replacement);
void destroyClock();
// Whether the process runs on a virtual clock (a fixed-step run), where
// nothing may depend on the wall time.
bool onVirtualClock();

}  // namespace platform
