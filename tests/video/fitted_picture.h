#pragma once
// Whether a frame shows one colour exactly over a rectangle, with black
// bars beside it where the rectangle leaves room: how a movie's flat
// colour picture is seen fitted into the window.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "video/movie_fit.h"

// pixel(x, y): the frame's colour there as 0xRRGGBB.
inline testing::AssertionResult showsFitted(const std::function<uint32_t(int, int)>& pixel, const CMovieRect& rect,
                                            uint32_t colour) {
  const int right = rect.left + rect.width - 1, bottom = rect.top + rect.height - 1;
  const int middleX = rect.left + rect.width / 2, middleY = rect.top + rect.height / 2;
  struct Probe {
    int x, y;
    uint32_t expected;
    bool wanted;
  };
  const Probe probes[] = {
      {middleX, middleY, colour, true},       {rect.left, rect.top, colour, true},
      {right, bottom, colour, true},          {rect.left - 1, middleY, 0, rect.left > 0},
      {right + 1, middleY, 0, rect.left > 0}, {middleX, rect.top - 1, 0, rect.top > 0},
      {middleX, bottom + 1, 0, rect.top > 0},
  };
  for (const Probe& probe : probes) {
    if (!probe.wanted) continue;
    const uint32_t got = pixel(probe.x, probe.y);
    if (got != probe.expected) {
      return testing::AssertionFailure() << "pixel (" << probe.x << ", " << probe.y << ") is " << std::hex << got
                                         << ", not " << probe.expected;
    }
  }
  return testing::AssertionSuccess();
}
