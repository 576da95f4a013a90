// The text fixture games played headless on the fixed-step clock through
// the real executable: pages of text appear character by character over a
// background, the click-wait glyph marks their end, a full page waits and
// continues on a new one, automatic mode and skipping advance without
// clicks. Read from snapshots and the log.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "support/png_decode.h"
#include "support/run_velmora.h"

namespace {

struct Play {
  VelmoraRun run;
  std::map<int, DecodedPng> shots;

  // Pixels in the rectangle whose colour is near rgb.
  int count(int frame, int x0, int y0, int x1, int y1, uint32_t rgb) const {
    return pixelsNear(shots.at(frame), x0, y0, x1, y1, rgb);
  }
};

Play play(const std::string& game, std::initializer_list<int> frames, int last, const std::string& input) {
  TempFolder out;
  out.write("input.txt", input);
  std::string arguments = "--headless --fixed-step --frames " + std::to_string(last) + " --input " + out.str() +
                          "/input.txt ";
  for (int frame : frames) arguments += "--snapshot " + std::to_string(frame) + ":" + out.str() + "/" + std::to_string(frame) + ".png ";
  Play result;
  result.run = runVelmora(arguments + std::string(VELMORA_SOURCE_DIR) + "/games/fixtures/" + game);
  for (int frame : frames) result.shots[frame] = decodePng(out.str() + "/" + std::to_string(frame) + ".png");
  return result;
}

constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0xFFFF00, kCyan = 0x00FFFF, kMagenta = 0xFF00FF;

// A 160x60 UTF-8 game of one script in `game`, played headless for
// `frames` frames with the input timeline `input` and the extra options.
VelmoraRun playScript(TempFolder& game, const std::string& script, int frames, const std::string& input,
                      const std::string& options = "") {
  game.write("system.ini", "[WINDOWS]\nWIDTH=160\nHEIGHT=60\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n");
  game.write("main.iet", script);
  return runVelmora("--headless --fixed-step --frames " + std::to_string(frames) + " " + options + "--input " +
                    game.write("in.txt", input).string() + " " + game.str());
}

// The start of a script whose message layer m is layered over a black
// scene, written in the given font command.
std::string onLayeredMessageLayer(const std::string& font) {
  return "[&linetag allow=0]\n[lyc id=0 color=000000 width=160 height=60]\n[chgmsg id=m layered=1]\n[flip]\n" + font +
         "\n";
}

// Snapshots of frames 5 (before the click on frame 8) and 19, as a.png and
// b.png in `out`.
std::string beforeAndAfterTheClick(const TempFolder& out) {
  return "--snapshot 5:" + out.str() + "/a.png --snapshot 19:" + out.str() + "/b.png ";
}

// Bright pixels in the rectangle [x0, x1) x [y0, y1).
int litPixels(const DecodedPng& shot, int x0, int x1, int y0, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) n += shot.pixel(x, y)[0] > 200 ? 1 : 0;
  }
  return n;
}

TEST(MessageGame, EnglishPagesAppearWaitAndOverflow) {
  // Characters every 50 ms from the script's first frame; clicks end the
  // two waits of the first page and the wait of the full page.
  const Play p = play("text_en", {10, 20, 60, 140, 240, 390, 610, 650}, 660,
                      "70 click 100 100\n150 click 100 100\n250 click 100 100\n560 click 100 100\n620 click 100 100\n");
  ASSERT_EQ(p.run.status, 0) << p.run.err;
  // More text with every frame, the glyph only once all is there.
  const int early = p.count(10, 0, 0, 320, 24, kWhite), later = p.count(20, 0, 0, 320, 24, kWhite);
  EXPECT_GT(early, 0);
  EXPECT_GT(later, early);
  EXPECT_GT(p.count(60, 0, 0, 320, 24, kWhite), later);
  EXPECT_EQ(p.count(20, 0, 0, 320, 120, kYellow), 0);
  EXPECT_EQ(p.count(60, 0, 0, 320, 24, kYellow), 36);  // the 6 x 6 glyph after the first sentence
  // The long paragraph fills four lines, the glyph hangs after the last of
  // them, and the next page starts with the rest.
  EXPECT_GT(p.count(240, 0, 72, 320, 96, kWhite), 0);
  EXPECT_EQ(p.count(240, 0, 0, 320, 120, kYellow), 36);
  EXPECT_EQ(p.count(390, 0, 76, 320, 120, kWhite), 0);
  EXPECT_GT(p.count(390, 0, 0, 320, 24, kWhite), 0);
  EXPECT_TRUE(p.run.logged("メッセージレイヤーがあふれました。(shore, I thought"));
  EXPECT_TRUE(p.run.logged("print data=\"shore, I thought"));
  // The hide request fades the message layer out and removes the glyph.
  EXPECT_GT(p.count(610, 0, 0, 320, 24, kWhite), 0);
  EXPECT_EQ(p.count(610, 0, 0, 320, 24, kYellow), 36);
  EXPECT_EQ(p.count(650, 0, 0, 320, 120, kWhite), 0);
  EXPECT_EQ(p.count(650, 0, 0, 320, 120, kYellow), 0);
}

TEST(MessageGame, JapanesePagesWithRubyGlyphsAutomaticModeAndSkipping) {
  const Play p = play("text_ja", {5, 55, 190, 900}, 900, "60 click 100 100\n200 click 100 100\n300 click 100 100\n");
  ASSERT_EQ(p.run.status, 0) << p.run.err;
  // Ruby over 吾輩 (the first 40 pixels of the line, above its base).
  EXPECT_GT(p.count(55, 8, 4, 48, 14, kWhite), 0);
  EXPECT_GT(p.count(55, 8, 14, 48, 34, kWhite), 0);
  // The line glyph after the first sentence; the page glyph before the new
  // page, hung after the full page's last character.
  EXPECT_EQ(p.count(5, 0, 0, 320, 120, kCyan), 0);
  EXPECT_EQ(p.count(55, 0, 0, 320, 120, kCyan), 36);
  EXPECT_EQ(p.count(190, 0, 0, 320, 120, kMagenta), 64);
  EXPECT_EQ(p.count(190, 0, 0, 320, 120, kCyan), 0);
  EXPECT_TRUE(p.run.logged("メッセージレイヤーがあふれました。"));
  // Automatic mode and skipping carry the game to its end without clicks.
  EXPECT_TRUE(p.run.logged("print data=\"自動で進む頁です。\""));
  EXPECT_TRUE(p.run.logged("print data=\"終わり。\""));
  EXPECT_GT(p.count(900, 0, 0, 320, 40, kWhite), 0);
  EXPECT_EQ(p.count(900, 0, 40, 320, 120, kWhite), 0);
}

TEST(MessageGame, BrokenTextCommandsAreReportedAndTheGameGoesOn) {
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nWIDTH=64\nHEIGHT=48\nCHARSET=utf-8\nBOOT=main.iet\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n");
  game.write("main.iet",
             "[&linetag allow=0]\n[rp]\n[/ruby]\n[/chgmsg]\n[font size=200 width=40]\nx[rt]\n[fontinit]\n"
             "[chgmsg]\n[chgmsg]\n[chgmsg stack=0 id=a]\n[/chgmsg]\n[/chgmsg]\n[/chgmsg]\n"
             "[ruby text=a][ruby text=b]never closed\n[print data=\"end\"]\n");
  const VelmoraRun run = playGame(game, 20);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.logged("対になるrubyタグが見つかりません。"));
  EXPECT_TRUE(run.logged("rubyタグは二重にできません。"));
  EXPECT_TRUE(run.logged("対になるchgmsgタグが見つかりません。現在のメッセージレイヤーは  です。"));
  EXPECT_TRUE(run.logged("このシナリオブロックは単体で一行に収まらないため無視されます。(x)"));
  // Two numbered layers and "a" (not pushed), then two steps back through
  // the stack to the unnamed layer, and one too many.
  EXPECT_EQ(run.count("メッセージレイヤーが "), 5u);
  EXPECT_EQ(run.count("対になるchgmsgタグが見つかりません。"), 2u);
}

TEST(MessageGame, ARubyGroupOnAFullPageIsRetriedOnTheNextPage) {
  TempFolder game;
  const VelmoraRun run = playScript(game,
             "[&linetag allow=0]\n"
             "[font size=16 rubysize=8 width=64 height=24]\n"
             "あいうえ[ruby text=かんじ]漢字[/ruby]お[@]\n"
             "[var name=t.o data=\"$'<'+s.overflowed+'>'\"]\n"
             "[stop]\n",
             40, "10 click 10 10\n20 click 10 10\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.logged("メッセージレイヤーがあふれました。(漢字)")) << run.err;
  // The click wait, the new page and the group again, which now fits.
  EXPECT_EQ(run.count("/ruby"), 2u);
  EXPECT_EQ(run.count("メッセージレイヤーがあふれました。"), 1u);
  EXPECT_TRUE(run.logged("(<1>)"));
}

TEST(MessageGame, MessageLayersAnswerLayerCommandsAndTheVarCommand) {
  TempFolder game, out;
  const VelmoraRun run = playScript(game,
             onLayeredMessageLayer("[font size=16 width=120 height=50]") +
             "Hi[rt]there[@]\n"
             "[lyprop id=~m left=100]\n"
             "[var name=t.w system=get_message_layer_width]\n"
             "[var name=t.h system=get_message_layer_height]\n"
             "[var name=f.tags system=get_message_tags id=m]\n"
             "[var name=t.out data=\"$'<'+t.w+'x'+t.h+':'+f.tags.size+':'+f.tags.0+'>'\"]\n"
             "[stop]\n",
             20, "8 click 10 10\n", beforeAndAfterTheClick(out));
  ASSERT_EQ(run.status, 0) << run.err;
  // The style, then print, rt, print on the page.
  EXPECT_TRUE(run.logged("<120x50:4:font,height,50,size,16,width,120>")) << run.err;
  const DecodedPng before = decodePng(out.str() + "/a.png"), after = decodePng(out.str() + "/b.png");
  EXPECT_GT(litPixels(before, 0, 60, 0, before.height), 0);
  EXPECT_EQ(litPixels(after, 0, 100, 0, after.height), 0);
  EXPECT_GT(litPixels(after, 100, 160, 0, after.height), 0);
}

// A layer command on the tree's id of a placed message layer changes the
// layer the text is printed into, not a copy that a flip would show in its
// stead: text printed before and after it shows where the command put it.
TEST(MessageGame, APlacedMessageLayerKeepsShowingItsTextAfterLayerCommands) {
  TempFolder game, out;
  const VelmoraRun run = playScript(game,
             onLayeredMessageLayer("[font size=16 width=60 height=24]") +
             "[lyprop id=m left=100]\n[flip]\nHi[@]\n"
             "[lyprop id=m top=30]\n[flip]\nthere[@]\n[stop]\n",
             20, "8 click 10 10\n", beforeAndAfterTheClick(out));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(run.logged("指定されたレイヤーが見つかりません")) << run.err;
  const DecodedPng before = decodePng(out.str() + "/a.png"), after = decodePng(out.str() + "/b.png");
  EXPECT_EQ(litPixels(before, 0, 100, 0, 60), 0);
  const int hi = litPixels(before, 100, 160, 0, 30);
  EXPECT_GT(hi, 0);
  EXPECT_EQ(litPixels(after, 0, 160, 0, 30), 0);
  // The words printed before and after, moved down together.
  EXPECT_GT(litPixels(after, 100, 160, 30, 60), hi);
}

// Text partly above the top edge and left of the left edge shows exactly
// the rows and columns of the whole text that stay on the screen.
TEST(MessageGame, TextCutByTheTopAndLeftEdgesKeepsItsPixelsInPlace) {
  constexpr int kLeft = 5, kTop = 14;
  TempFolder game, out;
  const VelmoraRun run = playScript(game,
             onLayeredMessageLayer("[font size=16 width=120 height=50 color=FFFFFF]") +
             "Hi there[@]\n[lyprop id=~m left=-" + std::to_string(kLeft) + " top=-" + std::to_string(kTop) +
             "]\n[stop]\n",
             20, "8 click 10 10\n", beforeAndAfterTheClick(out));
  ASSERT_EQ(run.status, 0) << run.err;
  const DecodedPng whole = decodePng(out.str() + "/a.png"), cut = decodePng(out.str() + "/b.png");
  ASSERT_FALSE(whole.failed || cut.failed);
  // The edges do cut through the characters.
  ASSERT_GT(litPixels(whole, 0, 160, 0, kTop), 0);
  ASSERT_GT(litPixels(whole, 0, 160, kTop, 60), 0);
  ASSERT_GT(litPixels(whole, 0, kLeft, 0, 60), 0);
  int differing = 0;
  for (int y = 0; y + kTop < cut.height; ++y) {
    for (int x = 0; x + kLeft < cut.width; ++x) {
      differing += std::memcmp(cut.pixel(x, y), whole.pixel(x + kLeft, y + kTop), 3) != 0 ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0);
}

// lytween and tweenset move a message layer named ~name; lytweendel ends
// its tweens at their end values at once.
TEST(MessageGame, MessageLayersTakeTweens) {
  TempFolder game, out;
  const VelmoraRun run = playScript(game,
             onLayeredMessageLayer("[font size=16 width=120 height=30]") +
             "Hi[@]\n"
             "[lytween id=~m param=left from=0 to=100 time=100000]\n"
             "[tweenset][lytween id=~m param=top from=0 to=30 time=100000][/tweenset]\n"
             "[lytweendel id=~m]\n"
             "[stop]\n",
             20, "8 click 10 10\n", beforeAndAfterTheClick(out));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(run.logged("指定されたレイヤーが見つかりません")) << run.err;
  const DecodedPng before = decodePng(out.str() + "/a.png"), after = decodePng(out.str() + "/b.png");
  EXPECT_GT(litPixels(before, 0, 60, 0, 30), 0);
  EXPECT_EQ(litPixels(after, 0, 100, 0, 60), 0);
  EXPECT_EQ(litPixels(after, 100, 160, 0, 30), 0);
  EXPECT_GT(litPixels(after, 100, 160, 30, 60), 0);
}

// A homing glyph wider than the room left on the line: with hanging on it
// follows the line's last character (it may stick out past the area), with
// hanging off it goes to the start of the next line.
TEST(MessageGame, TheClickWaitGlyphHangsOnlyWithHangingOn) {
  for (const bool hung : {true, false}) {
    SCOPED_TRACE(hung ? "hung=1" : "hung=0");
    TempFolder game, out;
    const VelmoraRun run = playScript(game,
               "[&linetag allow=0]\n[lyc id=0 color=000000 width=160 height=60]\n"
               "[lyc id=90 color=FFFF00 width=150 height=6]\n[lyprop id=90 visible=0]\n[flip]\n"
               "[font size=16 rubysize=8 width=100 height=56 color=FFFFFF hung=" + std::string(hung ? "1" : "0") + "]\n"
               "[glyph layer=90 homing=1]\nHi[@]\n[stop]\n",
               20, "", "--snapshot 15:" + out.str() + "/a.png ");
    ASSERT_EQ(run.status, 0) << run.err;
    const Play shown{run, {{15, decodePng(out.str() + "/a.png")}}};
    // The first line's base characters stand in rows 8 to 23, the second's
    // from row 32.
    const int onFirstLine = shown.count(15, 0, 0, 160, 24, kYellow);
    const int onSecondLine = shown.count(15, 0, 24, 160, 60, kYellow);
    EXPECT_GT(hung ? onFirstLine : onSecondLine, 0);
    EXPECT_EQ(hung ? onSecondLine : onFirstLine, 0);
    // On the next line it starts at the area's left edge.
    if (!hung) {
      EXPECT_EQ(shown.count(15, 0, 24, 1, 60, kYellow), 6);
    }
  }
}

TEST(MessageGame, AVoiceGoesOnThePageWithItsText) {
  TempFolder game;
  std::filesystem::copy_file(std::string(VELMORA_SOURCE_DIR) + "/games/fixtures/sound/voice01.wav", game.path() / "v.wav");
  const VelmoraRun run = playScript(game,
             "[&linetag allow=0]\n"
             "[chgmsg id=m layered=1]\n"
             "[voice file=v][/voice]Hi[@]\n"
             "[var name=f.tags system=get_message_tags id=m]\n"
             "[var name=t.out data=\"$'<'+f.tags.size+':'+f.tags.0+':'+f.tags.1+':'+f.tags.2+'>'\"]\n"
             "[stop]\n",
             20, "8 click 10 10\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.logged("<3:voice,file,v:/voice:print,data,Hi>")) << run.err;
}

}  // namespace
