/*
 * Compares the window-to-scene ratios of both axes and takes the smaller one to show the whole
 * scene, or the larger one to crop. The other axis gets half the difference as its shift, from
 * which the bars follow.
 */
#include "display/screen_fit.h"

#include <cmath>

CScreenFit fitScreen(int windowWidth, int windowHeight, int sceneWidth, int sceneHeight, bool crop) {
  CScreenFit fit;
  const float fw = static_cast<float>(windowWidth) / static_cast<float>(sceneWidth);
  const float fh = static_cast<float>(windowHeight) / static_cast<float>(sceneHeight);
  if (fw == 1.0f && fh == 1.0f) return fit;

  float factor = fh;
  // A 1280x720 scene in a 1920x1200 window has the ratios 1.5 and 1.67. Without crop 1.5 wins, the
  // scene is 1080 high, offsetY is 60 and the second bar starts at 1140.
  if ((!crop && fw < fh) || (crop && fw > fh)) {
    factor = fw;
    fit.offsetY = (static_cast<float>(windowHeight) - fw * static_cast<float>(sceneHeight)) / 2.0f;
    fit.screen.translate(0.0f, fit.offsetY);
    if (!crop) {
      fit.makeBars = true;
      fit.barWidth = windowWidth;
      fit.barHeight = static_cast<int>(std::floor(fit.offsetY + 0.5f));
      fit.secondBarY = windowHeight - fit.barHeight;
    }
    fit.pointerScale = static_cast<float>(sceneWidth) / static_cast<float>(windowWidth);
  } else if ((!crop && fh < fw) || (crop && fw < fh)) {
    fit.offsetX = (static_cast<float>(windowWidth) - fh * static_cast<float>(sceneWidth)) / 2.0f;
    fit.screen.translate(fit.offsetX, 0.0f);
    if (!crop) {
      fit.makeBars = true;
      fit.barWidth = static_cast<int>(std::floor(fit.offsetX + 0.5f));
      fit.barHeight = windowHeight;
      fit.secondBarX = windowWidth - fit.barWidth;
    }
    fit.pointerScale = static_cast<float>(sceneHeight) / static_cast<float>(windowHeight);
  } else {
    fit.pointerScale = static_cast<float>(sceneHeight) / static_cast<float>(windowHeight);
  }
  fit.screen.scale(factor, factor);
  fit.barsShown = !crop && fw != fh;
  return fit;
}
