// Scenes without a background, played through the real executable: the
// place a layer leaves, whether it was dragged, hidden, deleted or
// clipped, is black in the next picture, not a copy of what stood there.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/png_decode.h"
#include "support/run_velmora.h"

namespace {

struct Played {
  VelmoraRun run;
  std::map<int, DecodedPng> shots;
};

// Plays the 100 x 80 game `script` for `frames` frames while the pointer
// drags what lies at (15, 15) 30 pixels down and right in three moves,
// with a snapshot of each frame of `snapshots`.
Played playDragging(const std::string& script, int frames, std::initializer_list<int> snapshots) {
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nWIDTH=100\nHEIGHT=80\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n");
  game.write("main.iet", script);
  game.write("input.txt", "5 mouse 15 15\n6 button 1 down\n8 mouse 25 25\n10 mouse 35 35\n12 mouse 45 45\n"
                          "14 button 1 up\n");
  std::string arguments = "--headless --fixed-step --frames " + std::to_string(frames) + " --input " + game.str() +
                          "/input.txt ";
  for (int frame : snapshots) arguments += "--snapshot " + std::to_string(frame) + ":" + game.str() + "/" + std::to_string(frame) + ".png ";
  Played played;
  played.run = runVelmora(arguments + game.str());
  for (int frame : snapshots) played.shots[frame] = decodePng(game.path() / (std::to_string(frame) + ".png"));
  return played;
}

TEST(LeftArea, AMovedHiddenDeletedOrClippedLayerLeavesBlack) {
  const Played p = playDragging(
      "[&linetag allow=0]\n"
      "[lyc id=k color=FF0000 width=10 height=10]\n[lyprop id=k left=10 top=10 draggable=1]\n"
      "[setondragout id=k label=dropped call=1]\n"
      "[lyc id=h color=00FF00 width=10 height=10]\n[lyprop id=h left=70 top=10]\n"
      "[lyc id=d color=0000FF width=10 height=10]\n[lyprop id=d left=70 top=40]\n"
      "[lyc id=c color=FFFFFF width=20 height=10]\n[lyprop id=c left=10 top=60]\n"
      "[flip]\n[wait time=500]\n"
      "[lyprop id=h visible=0]\n[lydel id=d]\n[lyprop id=c clip=0,0,10,10]\n[flip]\n[stop]\n"
      "*dropped\n[return]\n",
      50, {4, 20, 45});
  ASSERT_EQ(p.run.status, 0) << p.run.err;
  ASSERT_TRUE(p.run.logged("main.iet(19): return")) << "no dragout\n" << p.run.err;
  for (const auto& [frame, shot] : p.shots) ASSERT_FALSE(shot.failed) << frame << "\n" << p.run.err;

  struct CProbe {
    int x, y;
    uint32_t before, dropped, after;  // frames 4, 20 and 45
  };
  const CProbe points[] = {
      {15, 15, 0xFF0000, 0, 0},               // where the drag began
      {25, 25, 0, 0, 0},                       // places it passed
      {35, 35, 0, 0, 0},
      {45, 45, 0, 0xFF0000, 0xFF0000},         // where it was dropped
      {75, 15, 0x00FF00, 0x00FF00, 0},         // hidden
      {75, 45, 0x0000FF, 0x0000FF, 0},         // deleted
      {15, 65, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},  // the part the clip keeps
      {25, 65, 0xFFFFFF, 0xFFFFFF, 0},         // the part it cuts off
  };
  for (const CProbe& point : points) {
    SCOPED_TRACE(std::to_string(point.x) + ", " + std::to_string(point.y));
    EXPECT_TRUE(isNearColour(p.shots.at(4), point.x, point.y, point.before));
    EXPECT_TRUE(isNearColour(p.shots.at(20), point.x, point.y, point.dropped));
    EXPECT_TRUE(isNearColour(p.shots.at(45), point.x, point.y, point.after));
  }
}

// The same for a layer dragged within a container drawn through its own
// flattened picture: the picture follows the layer, opaque, and leaves
// black behind.
TEST(LeftArea, ALayerDraggedInAFlattenedContainer) {
  const Played p = playDragging(
      "[lyc id=m.k color=FF0000 width=10 height=10]\n[lyprop id=m.k left=10 top=10 draggable=1]\n"
      "[lyc id=m.s color=00FF00 width=10 height=10]\n[lyprop id=m.s left=80 top=60]\n"
      "[lyprop id=m intermediate_render=1]\n[flip]\n[stop]\n",
      20, {4, 18});
  ASSERT_EQ(p.run.status, 0) << p.run.err;
  for (const auto& [frame, shot] : p.shots) ASSERT_FALSE(shot.failed) << frame << "\n" << p.run.err;
  EXPECT_TRUE(isNearColour(p.shots.at(4), 15, 15, 0xFF0000));
  EXPECT_TRUE(isNearColour(p.shots.at(4), 85, 65, 0x00FF00));
  for (const int at : {15, 25, 35}) EXPECT_TRUE(isNearColour(p.shots.at(18), at, at, 0)) << at;
  EXPECT_TRUE(isNearColour(p.shots.at(18), 45, 45, 0xFF0000));
  EXPECT_TRUE(isNearColour(p.shots.at(18), 85, 65, 0x00FF00));
}

}  // namespace
