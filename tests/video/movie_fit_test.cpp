// Where a movie's picture goes in 4:3 and 16:9 windows.

#include "video/movie_fit.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
  const char* name;
  int width;
  int height;
  float aspect;
  CMovieRect expected;
};

const FitCase kCases[] = {
    // A wide movie: the window's width, bars above and below.
    {"16:9 movie in a 4:3 window", 640, 480, 16.0f / 9.0f, {0, 60, 640, 360}},
    {"2.35:1 movie in a 16:9 window", 1280, 720, 2.35f, {0, 88, 1280, 544}},
    // A tall movie: the window's height, bars left and right.
    {"9:16 movie in a 4:3 window", 640, 480, 9.0f / 16.0f, {185, 0, 270, 480}},
    {"9:16 movie in a 16:9 window", 1280, 720, 9.0f / 16.0f, {437, 0, 405, 720}},
    {"4:3 movie in a 16:9 window", 1280, 720, 4.0f / 3.0f, {160, 0, 960, 720}},
    // The window's own shape fills it.
    {"4:3 movie in a 4:3 window", 640, 480, 4.0f / 3.0f, {0, 0, 640, 480}},
    {"16:9 movie in a 16:9 window", 1280, 720, 16.0f / 9.0f, {0, 0, 1280, 720}},
    // Odd leftovers: the extra pixel goes below or to the right.
    {"wide movie leaving 5 rows", 160, 95, 16.0f / 9.0f, {0, 2, 160, 90}},
    // Nothing to fit into, or no shape.
    {"empty window", 0, 480, 16.0f / 9.0f, {0, 0, 0, 0}},
    {"no aspect", 640, 480, 0.0f, {0, 0, 0, 0}},
};

}  // namespace

TEST(MovieFit, WideAndTallMoviesIn4To3And16To9Windows) {
  for (const FitCase& c : kCases) {
    const CMovieRect got = fitMovie(c.width, c.height, c.aspect);
    EXPECT_EQ(got.left, c.expected.left) << c.name;
    EXPECT_EQ(got.top, c.expected.top) << c.name;
    EXPECT_EQ(got.width, c.expected.width) << c.name;
    EXPECT_EQ(got.height, c.expected.height) << c.name;
  }
}
