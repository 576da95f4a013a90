#pragma once
// How a scene of one size is shown in a window of another: scaled by one
// factor for both axes and centred, with black bars on the two free sides,
// or (crop) scaled to fill the window with the overflow cut on two sides.

#include "geometry/matrix_2d.h"

struct CScreenFit {
  // The scene-to-window matrix: a scene point is scaled, then shifted.
  CMatrix2D screen;
  // Window pixels to scene pixels, for the pointer.
  float pointerScale = 1.0f;
  // The shift of the scene in window pixels (negative when cropping).
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  // The bar surface is (re)made at this size only when makeBars is set;
  // otherwise the previous one is kept.
  bool makeBars = false;
  int barWidth = 0;
  int barHeight = 0;
  // Where the second bar goes (the first stays at 0, 0).
  int secondBarX = 0;
  int secondBarY = 0;
  bool barsShown = false;
};

// The fit of a scene into a window, sizes in pixels (all above 0).
CScreenFit fitScreen(int windowWidth, int windowHeight, int sceneWidth, int sceneHeight, bool crop);
