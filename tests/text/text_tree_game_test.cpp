// The text as a tree of lines, blocks and characters, played headless on the
// fixed-step clock through the real executable: vertical writing, the
// whole-text transform about its one point, and the effect tweens of
// scetween on characters and blocks. Read from the pixels of snapshots.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/png_decode.h"
#include "support/run_velmora.h"

namespace {

// The ink of a snapshot: bright pixels and their bounding box.
struct Ink {
  int count = 0;
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  double centreX() const { return (left + right) / 2.0; }
  double centreY() const { return (top + bottom) / 2.0; }
};

Ink inkIn(const DecodedPng& shot, int x0, int y0, int x1, int y1) {
  Ink ink;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (shot.pixel(x, y)[0] <= 128) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  return ink;
}

Ink inkOf(const DecodedPng& shot) { return inkIn(shot, 0, 0, shot.width, shot.height); }

// A 200x200 UTF-8 game whose message layer m lies over a black scene with
// the style `font`, then `body`; played for `frames` frames with `input`,
// snapshots of the frames asked for, read back by frame number.
struct Game {
  VelmoraRun run;
  std::map<int, DecodedPng> shots;
};

Game play(const std::string& font, const std::string& body, int frames, std::initializer_list<int> snapshots,
          const std::string& input = "") {
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nWIDTH=200\nHEIGHT=200\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=2\n");
  game.write("main.iet", "[&linetag allow=0]\n[lyc id=0 color=000000 width=200 height=200]\n[chgmsg id=m layered=1]\n"
                         "[flip]\n" + font + "\n" + body);
  std::string arguments = "--headless --fixed-step --frames " + std::to_string(frames) + " --input " +
                          game.write("in.txt", input).string() + " ";
  for (int frame : snapshots) {
    arguments += "--snapshot " + std::to_string(frame) + ":" + game.str() + "/" + std::to_string(frame) + ".png ";
  }
  Game result;
  result.run = runVelmora(arguments + game.str());
  for (int frame : snapshots) result.shots[frame] = decodePng(game.str() + "/" + std::to_string(frame) + ".png");
  return result;
}

bool samePixels(const DecodedPng& a, const DecodedPng& b) { return !a.failed && !b.failed && a.rgba == b.rgba; }

// Columns of 24 pixels (ruby 8 beside base 16) from x = 190 leftwards,
// characters downwards from y = 10; the characters stand upright.
TEST(TextTreeGame, VerticalWritingRunsInColumnsFromRightToLeft) {
  const std::string font =
      "[font size=16 rubysize=8 left=190 top=10 width=120 height=150 vertical=1 rotate=-90 color=FFFFFF]";
  // Seven characters fill a column of 120; the comma that would begin the
  // second hangs below the first.
  const Game g = play(font, "[ruby text=かん]漢[/ruby]字あいうえお、かきく[@]\n[stop]\n", 30, {20});
  ASSERT_EQ(g.run.status, 0) << g.run.err;
  const DecodedPng& shot = g.shots.at(20);
  const Ink ruby = inkIn(shot, 182, 0, 200, 40), firstColumn = inkIn(shot, 166, 0, 182, 200),
            secondColumn = inkIn(shot, 142, 0, 166, 200);
  EXPECT_GT(ruby.count, 0);
  EXPECT_LT(ruby.bottom, 10 + 16 + 2);  // beside 漢 only
  EXPECT_GT(firstColumn.count, 0);
  EXPECT_GE(firstColumn.top, 10);
  EXPECT_GT(firstColumn.bottom, 10 + 120);  // the hung comma
  EXPECT_LE(firstColumn.bottom, 10 + 136);
  EXPECT_GT(secondColumn.count, 0);
  EXPECT_LT(secondColumn.bottom, 10 + 3 * 16 + 2);  // かきく
  EXPECT_EQ(inkIn(shot, 0, 0, 142, 200).count, 0);
  // Upright: あ turned by the line alone would lie on its side; compare
  // with the same character written across.
  const Game across = play("[font size=16 rubysize=8 left=20 top=10 width=120 height=150 color=FFFFFF]", "あ[@]\n[stop]\n",
                           30, {20});
  const Game down = play(font, "あ[@]\n[stop]\n", 30, {20});
  const Ink a = inkOf(across.shots.at(20)), b = inkOf(down.shots.at(20));
  ASSERT_GT(a.count, 0);
  EXPECT_EQ(b.count, a.count);
  EXPECT_EQ(b.right - b.left, a.right - a.left);
  EXPECT_EQ(b.bottom - b.top, a.bottom - a.top);
}

// The whole text turns and scales about (left + entireanchorx, top +
// entireanchory), or with anchorcenter about the centre of the laid-out
// text: the ink's box lands where that formula takes the plain one.
TEST(TextTreeGame, TheWholeTextTurnsAndScalesAboutItsPoint) {
  const std::string base = "[font size=16 rubysize=0 left=60 top=30 width=120 height=100 color=FFFFFF ";
  const std::string text = "ああああ[@]\n[stop]\n";
  const Game plain = play(base + "anchorcenter=0]", text, 30, {20});
  ASSERT_EQ(plain.run.status, 0) << plain.run.err;
  const Ink p = inkOf(plain.shots.at(20));
  ASSERT_GT(p.count, 0);
  struct Case {
    const char* name;
    const char* style;
    double px, py;  // the point, in screen pixels
    bool turned;
    double scale;
  };
  // Four characters of 16: the laid-out text is 64 x 16.
  const Case cases[] = {
      {"xscale about the top left", "anchorcenter=0 entirexscale=200", 60, 30, false, 2},
      {"xscale about the centre", "anchorcenter=1 entirexscale=200", 60 + 32, 30 + 8, false, 2},
      {"xscale about a given point", "anchorcenter=0 entireanchorx=10 entirexscale=200", 70, 30, false, 2},
      {"rotate about the top left", "anchorcenter=0 entirerotate=90", 60, 30, true, 1},
      {"rotate about the centre", "anchorcenter=1 entirerotate=90", 60 + 32, 30 + 8, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Game g = play(base + c.style + "]", text, 30, {20});
    ASSERT_EQ(g.run.status, 0) << g.run.err;
    const Ink ink = inkOf(g.shots.at(20));
    ASSERT_GT(ink.count, 0);
    // Pixel edges of the plain box, taken to the transformed place.
    const double l = p.left, r = p.right + 1, t = p.top, b = p.bottom + 1;
    double el, er, et, eb;
    if (c.turned) {  // (x, y) -> (px - (y - py), py + (x - px))
      el = c.px - (b - c.py);
      er = c.px - (t - c.py);
      et = c.py + (l - c.px);
      eb = c.py + (r - c.px);
    } else {
      el = c.px + (l - c.px) * c.scale;
      er = c.px + (r - c.px) * c.scale;
      et = t;
      eb = b;
    }
    EXPECT_NEAR(ink.left, el, 2);
    EXPECT_NEAR(ink.right + 1, er, 2);
    EXPECT_NEAR(ink.top, et, 2);
    EXPECT_NEAR(ink.bottom + 1, eb, 2);
  }
}

// scein with a left and a rotate record: a quarter of the way through, the
// square is a quarter of the way back from 40 pixels to the left and from a
// quarter turn; a click ends both at once.
TEST(TextTreeGame, ShowEffectsMoveAndTurnEachCharacterByTheTweenFormula) {
  const std::string font = "[font size=32 rubysize=0 left=80 top=80 width=100 height=100 color=FFFFFF]";
  const std::string script =
      "■[@]\n"
      "[scetween mode=init type=show]\n"
      "[scetween mode=add type=show param=left diff=-40 time=4000]\n"
      "[scetween mode=add type=show param=rotate diff=60 time=4000]\n"
      "[scein][@]\n[stop]\n";
  // The click at frame 5 ends the first wait; scein starts in that frame
  // and its tweens at the next: frame 66 is 1000 ms later (60 frames).
  const Game g = play(font, script, 100, {4, 66, 90}, "5 click 10 10\n80 click 10 10\n");
  ASSERT_EQ(g.run.status, 0) << g.run.err;
  const Ink shown = inkOf(g.shots.at(4)), quarter = inkOf(g.shots.at(66)), ended = inkOf(g.shots.at(90));
  ASSERT_GT(shown.count, 0);
  // Back where it was after the click.
  EXPECT_EQ(ended.left, shown.left);
  EXPECT_EQ(ended.top, shown.top);
  EXPECT_EQ(ended.right, shown.right);
  // -40 + 40 / 4 = -30 pixels, 60 - 60 / 4 = 45 degrees: the square's box
  // grows by the square root of 2.
  EXPECT_NEAR(quarter.centreX() - shown.centreX(), -30, 1.5);
  EXPECT_NEAR(quarter.centreY(), shown.centreY(), 1.5);
  const double side = shown.right - shown.left + 1;
  EXPECT_NEAR(quarter.right - quarter.left + 1, side * std::sqrt(2.0), 3);
}

// Appearance records on characters and on whole blocks, with randomdelay:
// the same frames on two runs, not the frames of reading order, and one
// click shows the whole page as it stands without effects.
TEST(TextTreeGame, RandomDelayRepeatsAndAClickFinishesEveryEffect) {
  const std::string font = "[font size=16 rubysize=8 left=10 top=10 width=180 height=180 color=FFFFFF]";
  const std::string text = "あいうえおかきくけこ[ruby text=るび]漢字[/ruby]さしすせそ[@]\n[stop]\n";
  auto effects = [](const std::string& random) {
    return "[scetween mode=init type=in]\n"
           "[scetween mode=add type=in param=alpha diff=-255 delay=100 time=300" + random + "]\n"
           "[scetween mode=add type=in param=top diff=30 delay=100 time=300 ease=easeout_back" + random + "]\n"
           "[scetween mode=add type=in param=xscale diff=-100 delay=100 time=300" + random + "]\n"
           "[scetween mode=add type=in param=entirerotate diff=45 delay=100 time=300" + random + "]\n"
           "[scetween mode=add type=in param=entireleft diff=20 delay=100 time=300]\n";
  };
  const Game first = play(font, effects(" randomdelay=1") + text, 80, {40, 78}, "60 click 10 10\n");
  const Game second = play(font, effects(" randomdelay=1") + text, 80, {40, 78}, "60 click 10 10\n");
  const Game ordered = play(font, effects("") + text, 80, {40, 78}, "60 click 10 10\n");
  const Game still = play(font, text, 80, {40});
  ASSERT_EQ(first.run.status, 0) << first.run.err;
  ASSERT_GT(inkOf(first.shots.at(40)).count, 0);
  EXPECT_TRUE(samePixels(first.shots.at(40), second.shots.at(40)));
  EXPECT_FALSE(samePixels(first.shots.at(40), ordered.shots.at(40)));
  // Half-way through, not yet the still page; after the click exactly it.
  EXPECT_FALSE(samePixels(first.shots.at(40), still.shots.at(40)));
  EXPECT_TRUE(samePixels(first.shots.at(78), still.shots.at(40)));
  EXPECT_TRUE(samePixels(ordered.shots.at(78), still.shots.at(40)));
}

// sceout turns the page away by its hide list and the layer stays hidden;
// rp lets the old page go by its out list while the new one comes.
TEST(TextTreeGame, HideAndPageEffectsRunAsTweens) {
  const std::string font = "[font size=16 rubysize=0 left=10 top=10 width=180 height=180 color=FFFFFF]";
  const std::string script =
      "[scetween mode=init type=hide][scetween mode=add type=hide param=alpha diff=-255 time=1000]\n"
      "[scetween mode=init type=out][scetween mode=add type=out param=top diff=100 time=1000]\n"
      "あいう[@]\n[sceout]\n[wait time=2000]\n[scein]\n[rp]\nかきく[@]\n[stop]\n";
  const Game g = play(font, script, 200, {4, 36, 100, 140, 150, 199}, "5 click 10 10\n");
  ASSERT_EQ(g.run.status, 0) << g.run.err;
  const int full = inkOf(g.shots.at(4)).count;
  ASSERT_GT(full, 0);
  // Half-way through the fade the ink is dimmer; after it nothing.
  const DecodedPng& half = g.shots.at(36);
  int bright = 0;
  for (int y = 0; y < half.height; ++y) {
    for (int x = 0; x < half.width; ++x) bright += half.pixel(x, y)[0] > 200 ? 1 : 0;
  }
  EXPECT_LT(bright, full / 2);
  EXPECT_EQ(inkOf(g.shots.at(100)).count, 0);
  // After scein and rp, about 0.15 s into the out effect, the old page has
  // gone down a little while the new one is in its place; then only the
  // new one.
  const Ink going = inkIn(g.shots.at(150), 0, 30, 200, 200), next = inkIn(g.shots.at(150), 0, 0, 200, 30);
  EXPECT_GT(going.count, 0);
  EXPECT_GT(next.count, 0);
  EXPECT_EQ(inkIn(g.shots.at(199), 0, 30, 200, 200).count, 0);
  EXPECT_GT(inkIn(g.shots.at(199), 0, 0, 200, 30).count, 0);
}

}  // namespace
