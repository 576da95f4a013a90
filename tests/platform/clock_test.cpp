/*
 * Checks the 32-bit clocks: a virtual one moved by advance and sleep, a monotonic one that really
 * waits, and the replaceable process-wide one. Zero is never a valid reading, and elapsed time is
 * an unsigned difference, which stays right when the counter wraps.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(VirtualClock, NeverReadsZeroAndKeepsDifferencesAcrossTheWrap) {
  EXPECT_EQ(CVirtualClock(0).now(), 1u);

  CVirtualClock clock(0xFFFFF000u);
  const uint32_t start = clock.now();
  clock.advance(0x800);
  clock.sleep(0x1800);  // a sleep moves the clock at once
  // 0xFFFFF000 + 0x800 + 0x1800 wraps to 0x1000, and 0x1000 - 0xFFFFF000 is 0x2000 in unsigned
  // arithmetic, the full time advanced.
  EXPECT_EQ(clock.now(), 0x1000u);
  EXPECT_EQ(clock.now() - start, 0x2000u);

  CVirtualClock landing(0xFFFFFFF0u);
  landing.advance(0x10);  // lands exactly on 0
  EXPECT_EQ(landing.now(), 1u);
}

TEST(MonotonicClock, ReadingsAreNeverZeroNorGoBackAndSleepWaits) {
  CMonotonicClock clock;
  uint32_t previous = clock.now();
  EXPECT_NE(previous, 0u);
  for (int i = 0; i < 10000; ++i) {
    const uint32_t now = clock.now();
    ASSERT_NE(now, 0u);
    ASSERT_LE(now - previous, 1000u) << "went backwards";  // unsigned: a step back is huge
    previous = now;
  }
  const uint32_t before = clock.now();
  clock.sleep(5);
  const uint32_t slept = clock.now() - before;
  EXPECT_GE(slept, 5u);
  EXPECT_LT(slept, 1000u);
}

TEST(ProcessClock, CanBeReplacedAndComesBackMonotonic) {
  auto owned = std::make_unique<CVirtualClock>(123456);
  // Taken before the move, which leaves `owned` null; the pointer is used only until
  // destroyClock().
  CVirtualClock* replacement = owned.get();
  setClock(std::move(owned));
  EXPECT_EQ(&platform::clock(), replacement);
  EXPECT_EQ(platform::clock().now(), 123456u);
  platform::clock().sleep(10);
  EXPECT_EQ(replacement->now(), 123466u);

  destroyClock();
  EXPECT_NE(dynamic_cast<CMonotonicClock*>(&platform::clock()), nullptr);
  EXPECT_NE(platform::clock().now(), 0u);
  destroyClock();
}

}  // namespace
