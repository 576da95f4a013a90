#include "app/fps.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

// Installs a virtual clock for the test and restores the real one after.
class FpsTest : public testing::Test {
 protected:
  void start(uint32_t ms) {
    auto clock = std::make_unique<platform::CVirtualClock>(ms);
    clock_ = clock.get();
    platform::setClock(std::move(clock));
  }
  void TearDown() override { platform::destroyClock(); }
  platform::CVirtualClock* clock_ = nullptr;
};

TEST_F(FpsTest, PeriodIsInUnitsOf1024thMillisecond) {
  EXPECT_EQ(CFps(60).period(), 17066u);
  EXPECT_EQ(CFps(0).rate(), 60);
  EXPECT_EQ(CFps(30).period(), 34133u);
}

TEST_F(FpsTest, OnTimeFramesSleepTheRestAndCarryTheFraction) {
  start(1000);
  CFps fps;
  fps.waitFrame();  // first frame only starts the schedule
  EXPECT_EQ(fps.lastMilliseconds(), 1000u);
  EXPECT_FALSE(fps.isLate());
  // Frames that take no time: the virtual sleep brings each one to its slot,
  // whole milliseconds apart, the fraction carried on.
  uint32_t previous = fps.lastMilliseconds();
  std::vector<uint32_t> steps;
  for (int i = 0; i < 6; ++i) {
    fps.waitFrame();
    steps.push_back(fps.lastMilliseconds() - previous);
    previous = fps.lastMilliseconds();
    EXPECT_FALSE(fps.isLate());
  }
  EXPECT_EQ(steps, (std::vector<uint32_t>{16, 17, 16, 17, 17, 16}));
  EXPECT_EQ(fps.carry(), 17404 - 16 * 1024);
}

TEST_F(FpsTest, LateFrameKeepsPhaseAndCatchesUp) {
  start(5000);
  CFps fps;
  fps.waitFrame();
  const uint32_t stamp = fps.lastStamp();
  clock_->advance(40);  // a frame that took 40 ms
  fps.waitFrame();
  EXPECT_TRUE(fps.isLate());
  EXPECT_EQ(fps.lastStamp(), stamp);  // the schedule keeps its phase
  EXPECT_EQ(fps.carry(), 17066);
  fps.waitFrame();  // 40 ms gone, two periods allowed: late again, no wait
  EXPECT_TRUE(fps.isLate());
  EXPECT_EQ(fps.carry(), 2 * 17066);
  fps.waitFrame();  // three periods allowed: 10238/1024 ms left, so 9 ms of sleep
  EXPECT_FALSE(fps.isLate());
  EXPECT_EQ(fps.lastMilliseconds(), 5000u + 40u + 9u);
  EXPECT_EQ(fps.carry(), 3 * 17066 - 40960 - 9 * 1024);
}

TEST_F(FpsTest, StallOfASecondRestartsInsteadOfCatchingUp) {
  start(100);
  CFps fps;
  fps.waitFrame();
  clock_->advance(5000);
  fps.waitFrame();
  EXPECT_FALSE(fps.isLate());
  EXPECT_EQ(fps.carry(), 0);
  EXPECT_EQ(fps.lastStamp(), (100u + 5000u) << 10);
}

TEST_F(FpsTest, WrapAroundOfTheClock) {
  start(0xFFFFFFF0u);  // 16 ms before the millisecond clock wraps
  CFps fps;
  fps.waitFrame();
  uint32_t previous = fps.lastMilliseconds();
  for (int i = 0; i < 4; ++i) {
    clock_->advance(3);
    fps.waitFrame();
    EXPECT_FALSE(fps.isLate());
    // A period apart (the clock skips the reading 0, hence up to 18).
    const uint32_t step = fps.lastMilliseconds() - previous;
    EXPECT_GE(step, 16u);
    EXPECT_LE(step, 18u);
    previous = fps.lastMilliseconds();
  }
  EXPECT_LT(fps.lastMilliseconds(), 100u);  // wrapped
}

TEST_F(FpsTest, NoWaitNeverSleepsNorIsLate) {
  start(1);
  CFps fps;
  fps.setNoWait(true);
  for (int i = 0; i < 3; ++i) {
    fps.waitFrame();
    EXPECT_FALSE(fps.isLate());
    EXPECT_EQ(fps.lastMilliseconds(), 1u);
    EXPECT_EQ(fps.lastStamp(), 0u);
  }
  fps.setNoWait(false);
  fps.waitFrame();  // starts a new schedule
  EXPECT_EQ(fps.lastStamp(), 1u << 10);
}

}  // namespace
