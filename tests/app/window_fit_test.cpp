/*
 * Checks two size calculations with worked numbers: shrinking a window that does not fit the
 * desktop while keeping its shape, and holding a fixed aspect ratio while a side is dragged. The
 * second carries state between calls, a flag telling which side was dragged last.
 */
#include <gtest/gtest.h>

#include "app/game_window.h"

namespace {

TEST(WindowFit, WideRequestOnSmallerDesktopUsesFullWidthAndCentresVertically) {
  // 1920x1080 asked for on a 1280x1024 desktop with an 8+8 by 31+8 frame.
  const FittedPlacement fitted = fitToDesktop(1920, 1080, 1280, 1024, 16, 39);
  // The frame comes off first: 1280 - 16 = 1264.
  EXPECT_EQ(fitted.clientWidth, 1264);
  EXPECT_EQ(fitted.clientHeight, 711);  // 1264 / (16/9) = 711.0
  EXPECT_EQ(fitted.left, 0);
  EXPECT_EQ(fitted.top, (1024 - 711) / 2);
}

TEST(WindowFit, TallRequestUsesFullHeightAndCentresHorizontally) {
  const FittedPlacement fitted = fitToDesktop(600, 1200, 1280, 1024, 0, 0);
  EXPECT_EQ(fitted.clientHeight, 1024);
  // The height limits here, and the width follows the requested shape: 1024 * 600 / 1200 = 512.
  EXPECT_EQ(fitted.clientWidth, 512);
  EXPECT_EQ(fitted.left, (1280 - 512) / 2);
  EXPECT_EQ(fitted.top, 0);
}

TEST(FixedAspect, TheDraggedSideRulesTheOther) {
  struct Case {
    platform::Size previous, dragged;
    // True when the height ruled last; it decides only when both sides change at once.
    bool axisBefore;
    platform::Size expected;
    bool axisAfter;
  };
  const float aspect = 800.0f / 600.0f;
  // Fractions are dropped: 700 * 4 / 3 gives 933, and 1001 * 3 / 4 = 750.75 gives 750.
  for (const Case& c : {
           Case{{800, 600}, {1000, 600}, false, {1000, 750}, false},  // width dragged
           Case{{800, 600}, {800, 750}, false, {1000, 750}, true},    // height dragged
           Case{{800, 600}, {1000, 700}, false, {1000, 750}, false},  // both: width rules
           Case{{800, 600}, {1000, 700}, true, {933, 700}, true},     // both after a height drag
           Case{{800, 600}, {1001, 600}, true, {1001, 750}, false},   // height unchanged
       }) {
    bool axis = c.axisBefore;
    const platform::Size got = fixedAspectSize(c.previous, c.dragged, aspect, axis);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
    EXPECT_EQ(axis, c.axisAfter);
  }
}

}  // namespace
