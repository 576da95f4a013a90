// The demo's save and load menu (games/demo/saveload.iet), played through
// the engine in a small game that calls it twice: SAVE keeps the story as
// it stood, LOAD is dimmed until a slot exists, and loading brings the
// story back through a cross-fade, returning from the call it was saved
// in. Beside the buttons the slot shows a small picture of the scene it
// was saved from.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/png_decode.h"
#include "support/run_velmora.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Blue, the menu, SAVE; red, the menu again, LOAD: blue again, and the
// story goes on past its first call only once (g.pass counts in the
// global file, which the load does not take back). The menu takes its
// picture of the frame on the screen, so the blue one is shown first.
constexpr const char* kStory =
    "[&linetag allow=0]\n"
    "[lyc id=10 color=204060 width=1280 height=720]\n[flip]\n[wait time=100]\n"
    "[call file=saveload.iet label=saveload]\n"
    "[var name=g.pass data=$g.pass+1]\n"
    "[if estimate=$g.pass==1]\n"
    "[lyc id=10 color=C03020 width=1280 height=720]\n[flip]\n"
    "[call file=saveload.iet label=saveload]\n"
    "[/if]\n"
    "[stop]\n";

TEST(DemoSaveLoad, TheMenuSavesTheStoryAndLoadsItBack) {
  TempFolder work;
  const fs::path demo = fs::path(VELMORA_SOURCE_DIR) / "games/demo";
  const fs::path game = work.path() / "game";
  fs::create_directories(game / "images");
  fs::create_directories(game / "sound");
  for (const char* name : {"saveload.iet", "system.ini", "sound/click.wav", "images/save.png", "images/load.png",
                           "images/load_off.png", "images/back.png"}) {
    fs::copy_file(demo / name, game / name);
  }
  work.write("game/main.iet", kStory);
  // SAVE at frame 30, LOAD at frame 80 (both in the middle of the button).
  work.write("input.txt", "30 click 640 172\n80 click 640 255\n");
  std::string snapshots;
  for (int frame : {25, 70, 95, 150}) {
    snapshots += " --snapshot " + std::to_string(frame) + ":" + (work.path() / (std::to_string(frame) + ".png")).string();
  }
  const VelmoraRun run = runProgram("VELMORA_SAVE_FOLDER=" + (work.path() / "saves").string() + " " +
                                        VELMORA_BINARY_DIR + "/bin/velmora",
                                    "--headless --fixed-step --frames 160 --input " + (work.path() / "input.txt").string() +
                                        snapshots + " " + game.string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::exists(work.path() / "saves/demo.dat"));
  const DecodedPng thumbnail = decodePng(work.path() / "saves/demo_thumb.png");
  ASSERT_FALSE(thumbnail.failed);
  EXPECT_EQ(thumbnail.width, 256);
  EXPECT_EQ(thumbnail.height, 144);
  EXPECT_TRUE(isNearColour(thumbnail, 128, 72, 0x204060));

  const DecodedPng first = decodePng(work.path() / "25.png");
  const DecodedPng second = decodePng(work.path() / "70.png");
  const DecodedPng fading = decodePng(work.path() / "95.png");
  const DecodedPng loaded = decodePng(work.path() / "150.png");
  ASSERT_FALSE(first.failed || second.failed || fading.failed || loaded.failed);
  // No slot yet: LOAD is dimmed and the slot empty; with one LOAD is lit
  // green and the slot shows the blue scene it was saved from, over the
  // red one.
  EXPECT_LT(first.pixel(350, 255)[1], 80);
  EXPECT_TRUE(isNearColour(first, 818, 255, 0x2D3237));
  EXPECT_GT(second.pixel(350, 255)[1], 100);
  EXPECT_TRUE(isNearColour(second, 818, 255, 0x204060));
  EXPECT_TRUE(isNearColour(second, 100, 600, 0xC03020));
  // The loaded story fades in over the red menu, then stands alone.
  EXPECT_GT(fading.pixel(100, 600)[0], 0x30);
  EXPECT_GT(fading.pixel(100, 600)[2], 0x28);  // red has 0x20, blue 0x60
  EXPECT_TRUE(isNearColour(loaded, 100, 600, 0x204060));
  EXPECT_TRUE(isNearColour(loaded, 640, 172, 0x204060));
}

}  // namespace
