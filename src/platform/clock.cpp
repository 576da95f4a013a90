#include "platform/clock.h"

#include <time.h>

#include <cerrno>

namespace platform {
namespace {

uint32_t monotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

std::unique_ptr<IPlatformClock>& processClock() {
  static std::unique_ptr<IPlatformClock> instance;
  return instance;
}

}  // namespace

// The first reading is 1; the offset keeps the system's uptime out of the
// engine's numbers without changing any difference.
CMonotonicClock::CMonotonicClock() : offset_(1u - monotonicMilliseconds()) {}

uint32_t CMonotonicClock::now() {
  const uint32_t reading = monotonicMilliseconds() + offset_;
  // Once every 49.7 days the sum passes through 0, which means "not
  // started" to the engine.
  return reading ? reading : 1;
}

void CMonotonicClock::sleep(uint32_t ms) {
  timespec remaining{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

IPlatformClock& clock() {
  auto& instance = processClock();
  if (!instance) instance = std::make_unique<CMonotonicClock>();
  return *instance;
}

void setClock(std::unique_ptr<IPlatformClock> replacement) { processClock() = std::move(replacement); }

void destroyClock() { processClock().reset(); }

bool onVirtualClock() { return dynamic_cast<CVirtualClock*>(&clock()) != nullptr; }

}  // namespace platform
