/*
 * Fits a movie to the window's full width or full height and splits the space left over into two
 * bars.
 */
#include "video/movie_fit.h"

CMovieRect fitMovie(int windowWidth, int windowHeight, float aspect) {
  CMovieRect rect;
  // Written as a negation so that a NaN aspect also gives the empty rectangle.
  if (windowWidth <= 0 || windowHeight <= 0 || !(aspect > 0.0f)) return rect;
  // Aspect 2.0 in a window of 1000 by 800 gives 1000 by 500 with top 150.
  if (aspect >= static_cast<float>(windowWidth) / static_cast<float>(windowHeight)) {
    rect.width = windowWidth;
    rect.height = static_cast<int>(static_cast<float>(windowWidth) / aspect);
    rect.top = (windowHeight - rect.height) / 2;
  } else {
    rect.height = windowHeight;
    rect.width = static_cast<int>(aspect * static_cast<float>(windowHeight));
    rect.left = (windowWidth - rect.width) / 2;
  }
  return rect;
}
