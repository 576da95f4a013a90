// The whole engine: frames left undrawn while the picture stands still
// never hide a change from the next snapshot.

#include <gtest/gtest.h>

#include <cstring>

#include "support/png_decode.h"
#include "support/run_velmora.h"

namespace {

// A scene that stands still for ten seconds, then one
// pixel of it changes; the snapshot of the next frame shows the change.
TEST(IdleFramesRun, OnePixelAfterTenStillSecondsIsInTheNextSnapshot) {
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nWIDTH=64\nHEIGHT=32\n");
  game.write("main.iet",
             "[lyc id=bg color=203050 width=64 height=32]\n"
             "[lyc id=glass color=80FFFFFF width=32 height=32]\n"
             "[flip][@]\n"
             "[lyc id=dot color=FF0000 width=1 height=1]\n"
             "[lyprop id=dot left=63 top=31]\n"
             "[flip][stop]\n");
  game.write("input.txt", "600 click 10 10\n");
  const std::string before = game.str() + "/before.png";
  const std::string after = game.str() + "/after.png";
  VelmoraRun run = runVelmora("--headless --fixed-step --frames 603 --input " + game.str() + "/input.txt --snapshot 599:" +
                              before + " --snapshot 601:" + after + " " + game.str());
  ASSERT_EQ(run.status, 0) << run.err;
  const DecodedPng still = decodePng(before);
  const DecodedPng changed = decodePng(after);
  ASSERT_FALSE(still.failed);
  ASSERT_FALSE(changed.failed);
  EXPECT_NE(still.pixel(63, 31)[0], 0xFF) << "the dot is there before the click";
  EXPECT_EQ(changed.pixel(63, 31)[0], 0xFF);
  EXPECT_EQ(changed.pixel(63, 31)[1], 0x00);
  // Everything else is as it was.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      if (x != 63 || y != 31) {
        ASSERT_EQ(std::memcmp(still.pixel(x, y), changed.pixel(x, y), 4), 0) << x << "," << y;
      }
}

}  // namespace
