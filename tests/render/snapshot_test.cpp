// Frames written by the headless runner's --snapshot: the engine's real
// frame, through the software compositor, as a PNG file.

#include <gtest/gtest.h>

#include "support/png_decode.h"
#include "support/run_velmora.h"

namespace {

TEST(Snapshot, WritesTheShownFrameAtTheClientSize) {
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nWIDTH=320\nHEIGHT=200\n");
  game.write("main.iet", "[stop]\n");
  const std::string shot = game.str() + "/shot.png";
  VelmoraRun run = runVelmora("--headless --fixed-step --frames 3 --snapshot 2:" + shot + " " + game.str());
  ASSERT_EQ(run.status, 0) << run.err;
  const DecodedPng image = decodePng(shot);
  ASSERT_FALSE(image.failed);
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
  // An empty scene is black, and the picture is opaque.
  for (int y : {0, 199}) {
    for (int x : {0, 160, 319}) {
      const uint8_t* p = image.pixel(x, y);
      EXPECT_EQ(p[0] | p[1] | p[2], 0) << x << "," << y;
      EXPECT_EQ(p[3], 255);
    }
  }
}

TEST(Snapshot, FrameNotReachedIsAFailure) {
  TempFolder game;
  game.write("main.iet", "[exit]\n");
  VelmoraRun run = runVelmora("--headless --fixed-step --frames 10 --snapshot 5:" + game.str() + "/never.png " +
                              game.str());
  EXPECT_FALSE(std::filesystem::exists(game.path() / "never.png"));
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.logged("velmora: --snapshot 5: the game ended after 1 frames")) << run.err;
}

}  // namespace
