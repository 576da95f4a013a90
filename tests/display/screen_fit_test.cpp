/*
 * Runs fitScreen over a table of window and scene sizes and compares the offsets, pointer scale,
 * bars and matrix with worked values. Without crop the whole scene fits and bars fill the rest;
 * with crop the scene covers the window and its overhang gives a negative offset.
 */
#include "display/screen_fit.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
  const char* name;
  int windowWidth, windowHeight, sceneWidth, sceneHeight;
  bool crop;
  // The factor is checked through the matrix; pointerScale is its inverse.
  float factor, offsetX, offsetY, pointerScale;
  bool makeBars;
  int barWidth, barHeight, secondBarX, secondBarY;
  bool barsShown;
};

// For 1024 x 600 the fitting factor is 1, leaving (1024 - 800) / 2 = 112 on each side. Cropped,
// the factor is 1.28, the scene is 768 high and the offset is (600 - 768) / 2 = -84.
const FitCase kCases[] = {
    {"same size", 800, 600, 800, 600, false, 1.0f, 0, 0, 1.0f, false, 0, 0, 0, 0, false},
    {"wider window, bars left and right", 1024, 600, 800, 600, false, 1.0f, 112, 0, 1.0f, true, 112, 600, 912, 0, true},
    {"wider window, cropped", 1024, 600, 800, 600, true, 1.28f, 0, -84, 0.78125f, false, 0, 0, 0, 0, false},
    {"taller window, bars top and bottom", 800, 700, 800, 600, false, 1.0f, 0, 50, 1.0f, true, 800, 50, 0, 650, true},
    {"taller window, cropped", 800, 700, 800, 600, true, 700.0f / 600.0f, -66.666664f, 0, 600.0f / 700.0f, false,
     0, 0, 0, 0, false},
    {"half-pixel bar rounds up", 1025, 600, 800, 600, false, 1.0f, 112.5f, 0, 1.0f, true, 113, 600, 912, 0, true},
    {"same aspect, scaled", 1600, 1200, 800, 600, false, 2.0f, 0, 0, 0.5f, false, 0, 0, 0, 0, false},
    {"same aspect, cropped", 400, 300, 800, 600, true, 0.5f, 0, 0, 2.0f, false, 0, 0, 0, 0, false},
};

TEST(ScreenFit, Cases) {
  for (const FitCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const CScreenFit fit = fitScreen(c.windowWidth, c.windowHeight, c.sceneWidth, c.sceneHeight, c.crop);
    EXPECT_FLOAT_EQ(fit.offsetX, c.offsetX);
    EXPECT_FLOAT_EQ(fit.offsetY, c.offsetY);
    EXPECT_FLOAT_EQ(fit.pointerScale, c.pointerScale);
    EXPECT_EQ(fit.makeBars, c.makeBars);
    // Without bars the table's zeros are only fillers, so they are not compared.
    if (c.makeBars) {
      EXPECT_EQ(fit.barWidth, c.barWidth);
      EXPECT_EQ(fit.barHeight, c.barHeight);
      EXPECT_EQ(fit.secondBarX, c.secondBarX);
      EXPECT_EQ(fit.secondBarY, c.secondBarY);
    }
    EXPECT_EQ(fit.barsShown, c.barsShown);
    // A scene point is scaled, then shifted.
    float x = 0, y = 0;
    fit.screen.transformPoint(10.0f, 20.0f, x, y);
    EXPECT_FLOAT_EQ(x, 10.0f * c.factor + c.offsetX);
    EXPECT_FLOAT_EQ(y, 20.0f * c.factor + c.offsetY);
    EXPECT_FLOAT_EQ(fit.screen.getM12(), 0.0f);
    EXPECT_FLOAT_EQ(fit.screen.getM21(), 0.0f);
  }
}

}  // namespace
