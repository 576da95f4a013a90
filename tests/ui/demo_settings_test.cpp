// The demo's settings scene (games/demo/settings.iet), called from a game
// of its own as the demo calls it: a slider sets the music volume, the
// name is typed and kept, and the screen is left as it was found.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/png_decode.h"
#include "support/run_velmora.h"

namespace {

namespace fs = std::filesystem;

TEST(DemoSettings, SetsTheVolumesAndAsksTheName) {
  TempFolder game;
  const fs::path demo = fs::path(VELMORA_SOURCE_DIR) / "games/demo";
  fs::copy_file(demo / "system.ini", game.path() / "system.ini");
  fs::copy_file(demo / "settings.iet", game.path() / "settings.iet");
  fs::create_directories(game.path() / "images");
  for (const char* image : {"settings_panel.png", "slider_track.png", "slider_knob.png"}) {
    fs::copy_file(demo / "images" / image, game.path() / "images" / image);
  }
  game.write("main.iet",
             "[lua]\nfunction show(lua, p) lua:debug(p.what .. \"=\" .. lua:var(p.what)) end\n[/lua]\n"
             "[lyc id=10 color=102030 width=1280 height=720]\n[flip]\n[call file=settings.iet label=settings]\n"
             "[calllua function=show what=s.bgmvol]\n[calllua function=show what=s.sevol]\n"
             "[calllua function=show what=g.playername]\n[wait time=200]\n[exit]\n");
  // The music knob (28 wide on a 400-pixel track at x 540: travel 372)
  // taken from the right end to the middle; the name; Enter in the field
  // once it has been shown a second; Enter in the box.
  const fs::path timeline = game.write("input.txt",
                                       "10 mouse 700 184\n11 button 1 down\n13 mouse 740 184\n15 button 1 up\n"
                                       "20 text Mika\n80 key 13 down\n81 key 13 up\n120 key 13 down\n121 key 13 up\n");
  const VelmoraRun run =
      runVelmora("--headless --fixed-step --frames 400 --input " + timeline.string() + " --snapshot 18:" + game.str() +
                 "/open.png --snapshot 126:" + game.str() + "/after.png " + game.str());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.logged("Lua: s.bgmvol=500\nLua: s.sevol=1000\nLua: g.playername=Mika\n")) << run.err;
  const DecodedPng open = decodePng(game.path() / "open.png"), after = decodePng(game.path() / "after.png");
  ASSERT_FALSE(open.failed || after.failed);
  // The music knob in the middle of its track, the effects knob at the
  // right end; afterwards only the scene's colour is left.
  EXPECT_GT(open.pixel(726 + 14, 184)[0], 200);
  EXPECT_GT(open.pixel(912 + 14, 264)[0], 200);
  for (const auto& [x, y] : {std::pair{740, 184}, std::pair{926, 264}, std::pair{600, 348}, std::pair{300, 150}}) {
    const uint8_t* p = after.pixel(x, y);
    EXPECT_EQ((p[0] << 16) | (p[1] << 8) | p[2], 0x102030) << x << "," << y;
  }
}

}  // namespace
