#pragma once
// Where a movie's picture goes in the window: as large as the window lets
// it be at the movie's aspect ratio, centred, with black bars on the two
// sides that are left over (above and below a wide movie, left and right
// of a tall one).

struct CMovieRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const CMovieRect&) const = default;
};

// aspect: the movie's width over its height as shown.
CMovieRect fitMovie(int windowWidth, int windowHeight, float aspect);
