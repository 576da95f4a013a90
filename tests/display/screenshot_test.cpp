// takess and savess through the engine the program builds, headless: the
// PNG files in the save folder hold the scene's pixels at the asked size.

#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <string>

#include "support/png_decode.h"
#include "support/run_velmora.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

uint32_t rgbAt(const DecodedPng& image, int x, int y) {
  const uint8_t* p = image.pixel(x, y);
  return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

// Whether GL starts here (Mesa's software GL on the off-screen driver).
// The test runner's dummy video driver makes no GL: the engines choose
// their own.
bool glStarts() {
  static const bool starts = [] {
    unsetenv("SDL_VIDEODRIVER");
    TempFolder game;
    game.write("system.ini", "[WINDOWS]\nWIDTH=16\nHEIGHT=16\n");
    game.write("main.iet", "[stop]\n");
    return runVelmora("--headless --verbose --renderer gl --frames 1 " + game.str()).logged("renderer gl on");
  }();
  return starts;
}

class Screenshots : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(EachRenderer, Screenshots, testing::Values("software", "gl"));

TEST_P(Screenshots, SavedScaledIntoTheSaveFolderWithBadRequestsSaid) {
  if (std::string(GetParam()) == "gl" && !glStarts()) GTEST_SKIP() << "no GL here";
  TempFolder game;
  TempFolder saves;
  game.write("system.ini", "[WINDOWS]\nWIDTH=64\nHEIGHT=48\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n");
  // A file where savess would need a folder: that file cannot be made.
  saves.write("blocker", "not a folder");
  game.write("main.iet",
             "[savess file=early]\n"
             "[lyc id=bg color=406080 width=64 height=48]\n"
             "[lyc id=fg color=FF0000 width=32 height=48]\n"
             "[flip]\n"
             "[wait time=50]\n"
             "[takess]\n"
             "[savess file=shot width=32 height=24]\n"
             "[savess file=\"sub\\\\plain.bmp\"]\n"
             "[savess file=zero width=0]\n"
             "[savess file=huge width=100000 height=100000]\n"
             "[savess file=\"blocker\\\\x\"]\n"
             "[savess file=after width=4 height=2]\n"
             "[lyc id=again color=00FF00 width=8 height=8]\n"
             "[stop]\n");
  const VelmoraRun run = runProgram("VELMORA_SAVE_FOLDER=" + saves.str() + " " + std::string(VELMORA_BINARY_DIR) +
                                        "/bin/velmora",
                                    "--headless --fixed-step --frames 20 --renderer " + std::string(GetParam()) +
                                        " " + game.str());
  ASSERT_EQ(run.status, 0) << run.err;

  // Before any takess there is nothing to save.
  EXPECT_FALSE(fs::exists(saves.path() / "early.png"));

  const DecodedPng shot = decodePng(saves.path() / "shot.png");
  ASSERT_FALSE(shot.failed);
  EXPECT_EQ(shot.width, 32);
  EXPECT_EQ(shot.height, 24);
  EXPECT_FALSE(shot.hasAlpha);
  EXPECT_EQ(rgbAt(shot, 0, 0), 0xFF0000u);
  EXPECT_EQ(rgbAt(shot, 15, 12), 0xFF0000u);
  EXPECT_EQ(rgbAt(shot, 31, 23), 0x406080u);

  // A name with an extension keeps it and still holds PNG data, at the
  // scene's size by default, its folder made.
  const DecodedPng plain = decodePng(saves.path() / "sub" / "plain.bmp");
  ASSERT_FALSE(plain.failed);
  EXPECT_EQ(plain.width, 64);
  EXPECT_EQ(plain.height, 48);
  EXPECT_EQ(rgbAt(plain, 30, 0), 0xFF0000u);
  EXPECT_EQ(rgbAt(plain, 33, 47), 0x406080u);

  EXPECT_TRUE(run.logged("main.iet(9): 不正なパラメータです。")) << run.err;
  EXPECT_TRUE(run.logged("main.iet(10): この大きさのスクリーンショットは作れません: 100000 x 100000 pixels"))
      << run.err;
  EXPECT_FALSE(fs::exists(saves.path() / "zero.png"));
  EXPECT_FALSE(fs::exists(saves.path() / "huge.png"));
  // The file that cannot be made is passed over silently; the commands
  // after it run in the game folder as before.
  EXPECT_EQ(run.count("main.iet(11)"), 0u) << run.err;
  const DecodedPng after = decodePng(saves.path() / "after.png");
  ASSERT_FALSE(after.failed);
  EXPECT_EQ(after.width, 4);
  EXPECT_EQ(after.height, 2);
  EXPECT_EQ(run.count("main.iet(13)"), 0u) << run.err;
}

}  // namespace
