// games/fixtures/animation played headless on the fixed-step clock: a box
// moved, faded, turned and stretched by tweens, a frame animation, and
// scene changes by flip, a cross-fade and a rule wipe, read back from
// snapshots and checked against the tween and blend formulas.
//
// Frame f runs at T(f) = f * 1000 / 60 ms (plus a constant). A tween made
// by the script in frame f starts at T(f + 1). The script runs in frame 1;
// the move (480 ms) ends in frame 31, whose script starts the effects
// (240 ms, from T(32)); they end in frame 47, where the animation begins;
// its 600 ms wait ends in frame 84, which starts the cross-fade (from
// T(85), 600 ms); that ends in frame 121, which starts the wipe (from
// T(122), 600 ms).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "support/png_decode.h"
#include "support/run_velmora.h"

namespace {

int frameTime(int frame) { return frame * 1000 / 60; }

constexpr uint32_t kGrey = 0x202020, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
constexpr uint32_t kScene2 = 0x0000C0, kScene3 = 0x00C000;

// The compositor's blend of one channel at strength a (0-255).
int mixChannel(int under, int over, int a) { return under + ((over - under) * a >> 8); }
uint32_t mix(uint32_t under, uint32_t over, int a) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    out |= static_cast<uint32_t>(mixChannel(int(under >> shift & 255), int(over >> shift & 255), a)) << shift;
  }
  return out;
}

struct Play {
  VelmoraRun run;
  std::map<int, DecodedPng> shots;
  uint32_t rgb(int frame, int x, int y) const {
    const uint8_t* p = shots.at(frame).pixel(x, y);
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
};

Play play(std::initializer_list<int> frames, int last, const std::string& input = "") {
  TempFolder out;
  std::string arguments = "--headless --fixed-step --frames " + std::to_string(last) + " ";
  if (!input.empty()) {
    out.write("input.txt", input);
    arguments += "--input " + out.str() + "/input.txt ";
  }
  for (int frame : frames) arguments += "--snapshot " + std::to_string(frame) + ":" + out.str() + "/" + std::to_string(frame) + ".png ";
  Play result;
  result.run = runVelmora(arguments + std::string(VELMORA_SOURCE_DIR) + "/games/fixtures/animation");
  for (int frame : frames) result.shots[frame] = decodePng(out.str() + "/" + std::to_string(frame) + ".png");
  return result;
}

TEST(AnimationScene, EveryStepShowsAsTheFormulasSay) {
  const Play p = play({16, 31, 47, 54, 60, 66, 103, 140, 160}, 160);
  for (const auto& [frame, shot] : p.shots) ASSERT_FALSE(shot.failed) << frame << p.run.err;
  EXPECT_EQ(p.run.status, 0) << p.run.err;

  // The move: left = trunc(48 * elapsed / 480) for the 16 x 4 box at top 4.
  const int left = 48 * (frameTime(16) - frameTime(2)) / 480;
  EXPECT_EQ(p.rgb(16, left, 5), kRed);
  EXPECT_EQ(p.rgb(16, left + 15, 5), kRed);
  EXPECT_EQ(p.rgb(16, left - 1, 5), kGrey);
  EXPECT_EQ(p.rgb(16, left + 16, 5), kGrey);
  EXPECT_EQ(p.rgb(31, 48, 5), kRed);  // at its end
  EXPECT_EQ(p.rgb(31, 47, 5), kGrey);

  // The effects ended: alpha 128, turned 90 degrees about the centre
  // (56, 6) and stretched to twice its height: about 8 columns across and
  // rows -2 to 13 (interior pixels only; the edges are resampled).
  for (const auto& [x, y] : {std::pair{56, 6}, {54, 1}, {58, 11}}) EXPECT_EQ(p.rgb(47, x, y), mix(kGrey, kRed, 128));
  EXPECT_EQ(p.rgb(47, 50, 6), kGrey);
  EXPECT_EQ(p.rgb(47, 62, 6), kGrey);
  EXPECT_EQ(p.rgb(47, 56, 16), kGrey);

  // The animation: 100 ms a cell from frame 47, the cycle 300 ms long.
  const std::map<int, uint32_t> cells = {{47, kRed}, {54, kGreen}, {60, kBlue}, {66, kRed}};
  for (const auto& [frame, colour] : cells) {
    const int elapsed = (frameTime(frame) - frameTime(47)) % 300;
    EXPECT_EQ(colour, elapsed < 100 ? kRed : elapsed < 200 ? kGreen : kBlue) << frame;  // the table itself
    EXPECT_EQ(p.rgb(frame, 3, 43), colour) << frame;
    EXPECT_EQ(p.rgb(frame, 8, 43), kGrey) << frame;
  }

  // The cross-fade at half time: opacity 127 over the old scene.
  ASSERT_EQ(frameTime(103) - frameTime(85), 300);
  EXPECT_EQ(p.rgb(103, 0, 0), mix(kGrey, kScene2, 127));
  EXPECT_EQ(p.rgb(103, 3, 43), mix(kRed, kScene2, 127));  // the old page keeps animating under it

  // The wipe at half time: threshold 127, soft band 95-159 (vague 32). The
  // rule repeats every 16 columns with value (x % 16) * 16.
  ASSERT_EQ(frameTime(140) - frameTime(122), 300);
  const int threshold = static_cast<int>(-32 + 319.0 * 300 / 600);
  for (int x = 0; x < 64; ++x) {
    const int r = (x % 16) * 16;
    const int lo = threshold - 32, hi = threshold + 32;
    const int m = r <= lo ? 255 : r >= hi ? 0 : static_cast<int>(std::floor(static_cast<float>(hi - r) * (256.0f / 64)));
    EXPECT_EQ(p.rgb(140, x, 20), mix(kScene2, kScene3, m)) << x;
  }
  EXPECT_EQ(p.rgb(160, 10, 20), kScene3);  // committed at the end
}

TEST(AnimationScene, AClickEndsTheCrossFadeAtOnce) {
  const Play p = play({90, 95}, 95, "90 click 1 1\n");
  ASSERT_FALSE(p.shots.at(90).failed) << p.run.err;
  EXPECT_EQ(p.rgb(90, 20, 20), kScene2);  // the new scene, whole
  EXPECT_EQ(p.rgb(90, 3, 43), kScene2);   // the deleted animation is gone
  // The wipe that follows started in frame 91 and shows only its dark columns.
  EXPECT_EQ(p.rgb(95, 15, 20), kScene2);
}

TEST(AnimationScene, DeletedLayersHandTheirPicturesBack) {
  // The surface manager's report after each lydel lists the pictures still
  // in use: a frame animation's cells go with it, and a picture shown by
  // two layers goes when both are gone.
  TempFolder game;
  const std::string images = std::string(VELMORA_SOURCE_DIR) + "/games/fixtures/animation/images/";
  for (const char* cell : {"cell1.png", "cell2.png"}) std::filesystem::copy_file(images + cell, game.path() / cell);
  game.write("system.ini", "[WINDOWS]\nWIDTH=64\nHEIGHT=48\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n");
  game.write("main.iet",
             "[&linetag allow=0]\n"
             "[anime id=a mode=init file=cell1.png]\n[anime id=a mode=add time=100 file=cell2.png]\n"
             "[anime id=a mode=end time=200]\n"
             "[lyc id=x file=cell1.png]\n[lyprop id=x left=20]\n[lyc id=y file=cell1.png]\n[lyprop id=y left=40]\n"
             "[flip]\n[wait time=500]\n[lydel id=a]\n[flip]\n[wait time=500]\n[lydel]\n[flip]\n[stop]\n");
  const VelmoraRun run = runVelmora("--headless --fixed-step --frames 80 --snapshot 20:" + game.str() +
                                    "/shown.png --snapshot 50:" + game.str() + "/deleted.png --snapshot 75:" +
                                    game.str() + "/cleared.png " + game.str());
  ASSERT_EQ(run.status, 0) << run.err;
  // The line the engine writes after a traced command.
  const auto lineAfter = [&run](const std::string& command) {
    const size_t at = run.err.find(command + "\n");
    if (at == std::string::npos) return std::string("(no " + command + ")");
    const size_t begin = at + command.size() + 1;
    return run.err.substr(begin, run.err.find('\n', begin) - begin);
  };
  EXPECT_EQ(lineAfter("main.iet(11): lydel id=\"a\""), "Active(0.000244MB): cell1.png, ") << run.err;
  EXPECT_EQ(lineAfter("main.iet(14): lydel"), "Active(0.000000MB): ") << run.err;
  // What was shown, and what is left.
  const DecodedPng shown = decodePng(game.path() / "shown.png");
  const DecodedPng deleted = decodePng(game.path() / "deleted.png");
  const DecodedPng cleared = decodePng(game.path() / "cleared.png");
  ASSERT_FALSE(shown.failed || deleted.failed || cleared.failed) << run.err;
  EXPECT_EQ(shown.pixel(3, 3)[0] + shown.pixel(3, 3)[1], 255);  // a cell, red or green
  EXPECT_EQ(shown.pixel(23, 3)[0], 255);
  EXPECT_EQ(deleted.pixel(3, 3)[0] + deleted.pixel(3, 3)[1], 0);
  EXPECT_EQ(deleted.pixel(43, 3)[0], 255);
  EXPECT_EQ(cleared.pixel(23, 3)[0] + cleared.pixel(43, 3)[0], 0);
}

}  // namespace
