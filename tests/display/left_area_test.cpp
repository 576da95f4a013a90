// A scene without a background, played through the real executable: the
// place a layer leaves, whether it was dragged, hidden, deleted or
// clipped, is black in the next picture, not a copy of what stood there.

#include <gtest/gtest.h>

#include <string>

#include "support/png_decode.h"
#include "support/run_velmora.h"

namespace {

// Whether the pixel is the colour 0xRRGGBB, give or take the rounding of a
// blend (a channel may come out one lower).
bool isColour(const DecodedPng& shot, int x, int y, uint32_t rgb) {
  const uint8_t* p = shot.pixel(x, y);
  for (int channel = 0; channel < 3; ++channel) {
    const int want = static_cast<int>(rgb >> (16 - 8 * channel) & 255);
    if (p[channel] > want || p[channel] + 1 < want) return false;
  }
  return true;
}

TEST(LeftArea, AMovedHiddenDeletedOrClippedLayerLeavesBlack) {
  TempFolder game, shots;
  game.write("system.ini", "[WINDOWS]\nWIDTH=100\nHEIGHT=80\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n");
  game.write("main.iet",
             "[&linetag allow=0]\n"
             "[lyc id=k color=FF0000 width=10 height=10]\n[lyprop id=k left=10 top=10 draggable=1]\n"
             "[setondragout id=k label=dropped call=1]\n"
             "[lyc id=h color=00FF00 width=10 height=10]\n[lyprop id=h left=70 top=10]\n"
             "[lyc id=d color=0000FF width=10 height=10]\n[lyprop id=d left=70 top=40]\n"
             "[lyc id=c color=FFFFFF width=20 height=10]\n[lyprop id=c left=10 top=60]\n"
             "[flip]\n[wait time=500]\n"
             "[lyprop id=h visible=0]\n[lydel id=d]\n[lyprop id=c clip=0,0,10,10]\n[flip]\n[stop]\n"
             "*dropped\n[return]\n");
  // The red square is dragged 30 pixels down and right in three moves.
  game.write("input.txt", "5 mouse 15 15\n6 button 1 down\n8 mouse 25 25\n10 mouse 35 35\n12 mouse 45 45\n"
                          "14 button 1 up\n");
  const VelmoraRun run = runVelmora("--headless --fixed-step --frames 50 --input " + game.str() + "/input.txt" +
                                    " --snapshot 4:" + shots.str() + "/before.png --snapshot 20:" + shots.str() +
                                    "/dropped.png --snapshot 45:" + shots.str() + "/after.png " + game.str());
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(run.logged("main.iet(19): return")) << "no dragout\n" << run.err;
  const DecodedPng before = decodePng(shots.path() / "before.png");
  const DecodedPng dropped = decodePng(shots.path() / "dropped.png");
  const DecodedPng after = decodePng(shots.path() / "after.png");
  ASSERT_FALSE(before.failed || dropped.failed || after.failed) << run.err;

  struct CProbe {
    int x, y;
    uint32_t before, dropped, after;
  };
  const CProbe points[] = {
      {15, 15, 0xFF0000, 0, 0},              // where the drag began
      {25, 25, 0, 0, 0},                      // places it passed
      {35, 35, 0, 0, 0},
      {45, 45, 0, 0xFF0000, 0xFF0000},        // where it was dropped
      {75, 15, 0x00FF00, 0x00FF00, 0},        // hidden
      {75, 45, 0x0000FF, 0x0000FF, 0},        // deleted
      {15, 65, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, // the part the clip keeps
      {25, 65, 0xFFFFFF, 0xFFFFFF, 0},        // the part it cuts off
  };
  for (const CProbe& point : points) {
    SCOPED_TRACE(std::to_string(point.x) + ", " + std::to_string(point.y));
    EXPECT_TRUE(isColour(before, point.x, point.y, point.before));
    EXPECT_TRUE(isColour(dropped, point.x, point.y, point.dropped));
    EXPECT_TRUE(isColour(after, point.x, point.y, point.after));
  }
}

// The same for a layer dragged within a container drawn through its own
// flattened picture: the picture follows the layer, opaque, and leaves
// black behind.
TEST(LeftArea, ALayerDraggedInAFlattenedContainer) {
  TempFolder game, shots;
  game.write("system.ini", "[WINDOWS]\nWIDTH=100\nHEIGHT=80\nCHARSET=utf-8\n");
  game.write("main.iet",
             "[lyc id=m.k color=FF0000 width=10 height=10]\n[lyprop id=m.k left=10 top=10 draggable=1]\n"
             "[lyc id=m.s color=00FF00 width=10 height=10]\n[lyprop id=m.s left=80 top=60]\n"
             "[lyprop id=m intermediate_render=1]\n[flip]\n[stop]\n");
  game.write("input.txt", "5 mouse 15 15\n6 button 1 down\n8 mouse 25 25\n10 mouse 35 35\n12 mouse 45 45\n"
                          "14 button 1 up\n");
  const VelmoraRun run = runVelmora("--headless --fixed-step --frames 20 --input " + game.str() + "/input.txt" +
                                    " --snapshot 4:" + shots.str() + "/before.png --snapshot 18:" + shots.str() +
                                    "/dropped.png " + game.str());
  ASSERT_EQ(run.status, 0) << run.err;
  const DecodedPng before = decodePng(shots.path() / "before.png");
  const DecodedPng dropped = decodePng(shots.path() / "dropped.png");
  ASSERT_FALSE(before.failed || dropped.failed) << run.err;
  EXPECT_TRUE(isColour(before, 15, 15, 0xFF0000));
  EXPECT_TRUE(isColour(before, 85, 65, 0x00FF00));
  for (const int at : {15, 25, 35}) EXPECT_TRUE(isColour(dropped, at, at, 0)) << at;
  EXPECT_TRUE(isColour(dropped, 45, 45, 0xFF0000));
  EXPECT_TRUE(isColour(dropped, 85, 65, 0x00FF00));
}

}  // namespace
