#include "input/input.h"
#include "platform/input.h"

#include <gtest/gtest.h>

#include "support/dummy_window.h"

namespace {

class InputTest : public DummyWindowTest {};

TEST_F(InputTest, KeyHeldForTwoSeconds) {
  const int key = 'A';
  press(key, 1000);
  EXPECT_EQ(input().state(key), CInput::KEY_PRESSED);
  EXPECT_TRUE(input().isPush(key));
  EXPECT_TRUE(input().isDownEdge(key));
  int pushes = 0, edges = 0;
  uint32_t firstRepeat = 0;
  for (uint32_t t = 1016; t <= 3000; t += 16) {
    poll(t);
    EXPECT_TRUE(input().isDown(key));
    if (input().isPush(key)) {
      ++pushes;
      if (!firstRepeat) firstRepeat = t;
    }
    if (input().isDownEdge(key)) ++edges;
  }
  EXPECT_EQ(edges, 0);
  // Polls fall on 1496 and 1512, and 1496 is still within 1000 + 500.
  EXPECT_EQ(firstRepeat, 1512u);  // the first poll more than 500 ms after the press
  // Once repeating, a held key counts as a push at each poll: 1488 / 16 + 1 = 94.
  EXPECT_EQ(pushes, static_cast<int>((3000 - 1512) / 16 + 1));
  release(key, 3016);
  EXPECT_TRUE(input().isUpEdge(key));
  EXPECT_FALSE(input().isDown(key));
  poll(3032);
  EXPECT_FALSE(input().isUpEdge(key));
  EXPECT_EQ(input().state(key), CInput::KEY_UP);
}

TEST_F(InputTest, PressRightAfterReleaseStartsOver) {
  press('Z', 100);
  release('Z', 116);
  press('Z', 132);
  EXPECT_EQ(input().state('Z'), CInput::KEY_PRESSED);
}

TEST_F(InputTest, WheelNotchWaitsForOneQuery) {
  // No poll clears the notch, but the first isDown does, so the second one answers false.
  input().markWheel(true);
  for (uint32_t t = 0; t < 3000; t += 500) poll(t);
  EXPECT_FALSE(input().isUpEdge(CInput::VK_WHEEL_UP));  // does not consume
  EXPECT_TRUE(input().isDown(CInput::VK_WHEEL_UP));
  EXPECT_FALSE(input().isDown(CInput::VK_WHEEL_UP));
}

TEST_F(InputTest, MouseButtonsCountOnlyOverTheClientArea) {
  platform::injectMouseMove(700, 10);  // right of the 640-wide client area
  press(platform::VK_LBUTTON, 100);
  EXPECT_FALSE(input().isDown(platform::VK_LBUTTON));
  platform::injectMouseMove(320, 240);
  // The button is still held from outside; moving the pointer in makes it count without a new
  // press.
  poll(116);
  EXPECT_TRUE(input().isDown(platform::VK_LBUTTON));
  EXPECT_EQ(input().getClientPosition(), CPoint(320, 240));
}

TEST_F(InputTest, PositionMapsThroughScaleAndBars) {
  input().setPointerScale(2.0f);
  input().setBarOffsets(40.0f, 0.0f);
  platform::injectMouseMove(140, 50);
  poll(100);
  // Bars come off before scaling: (140 - 40) * 2 = 200 and (50 - 0) * 2 = 100.
  EXPECT_EQ(input().getScreenPosition(), CPoint(200, 100));
  // The logical origin is the picture's corner, right of the side bar.
  input().setMousePosition(0, 0);
  poll(116);
  EXPECT_EQ(input().getClientPosition(), CPoint(40, 0));
}

TEST_F(InputTest, CodesOutsideTheTableAnswerFalse) {
  for (int key : {-1, 256, 100000}) {
    EXPECT_FALSE(input().isDown(key));
    EXPECT_FALSE(input().isUpEdge(key));
  }
}

TEST_F(InputTest, ATakenKeyboardAnswersNothingAndLetsGoWithoutAFreshPress) {
  input().setKeyboardTaken(true);
  platform::injectMouseMove(320, 240);
  press('A', 100);
  press(platform::VK_LBUTTON, 116);
  EXPECT_FALSE(input().isDown('A'));
  EXPECT_FALSE(input().isDownEdge('A'));
  // The mouse still counts (a slider beside a field).
  EXPECT_TRUE(input().isDown(platform::VK_LBUTTON));
  // The key that ended the input is down when the field lets go, before
  // the next poll: it counts as held, not as pressed.
  platform::injectKey(platform::VK_RETURN, true);
  drain();
  input().setKeyboardTaken(false);
  poll(132);
  EXPECT_TRUE(input().isDown(platform::VK_RETURN));
  EXPECT_FALSE(input().isDownEdge(platform::VK_RETURN));
  EXPECT_FALSE(input().isDownEdge('A'));
  EXPECT_FALSE(input().isDownEdge(platform::VK_LBUTTON));
  release(platform::VK_RETURN, 148);
  EXPECT_TRUE(input().isUpEdge(platform::VK_RETURN));
  press(platform::VK_RETURN, 164);
  EXPECT_TRUE(input().isDownEdge(platform::VK_RETURN));
}

}  // namespace
