// The backlog through the real executable: after five pages the wheel
// opens it on the newest, pages back and forward show each page typeset
// again exactly as it was first shown (ruby and styles included), a click
// on the voiced line plays its voice again, scrolling past the newest page
// returns to the click wait with nothing changed; the backlog events, the
// var functions, and the pages kept in a saved slot. Read from snapshots,
// the trace and the captured mix.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "e2e/picture_diff.h"
#include "played_game.h"

namespace {

const std::string kStart =
    "[&linetag allow=0]\n[lyc id=0 color=000000 width=320 height=120]\n[flip]\n"
    "[font size=16 rubysize=8 left=8 top=4 width=300 height=112 color=FFFFFF]\n[backlog allow=1]\n";

// Five pages, a sixth waiting for its click, then a green mark.
const std::string kFivePages =
    kStart +
    "[setonbacklogin label=opened][setonbacklogout label=closed]\n"
    "Page one.[@][rp]\n"
    "[ruby text=abcdef]Two[/ruby]pages.[@][rp]\n"
    "[voice id=v file=\"hello.wav\"]Voiced three.[/voice][@][rp]\n"
    "[font size=24]Big[/font]four.[@][rp]\n"
    "Page five.[@][rp]\n"
    "Now six.[@]\n"
    "[var name=t.n system=get_backlog_size][var name=t.tags system=get_backlog_tags page=1]\n"
    "[print data=$t.n][print data=$t.tags.size][print data=$t.tags.1]\n"
    "[lyc id=1 color=00FF00 width=8 height=8][lyprop id=1 left=300 top=100][flip]\n[stop]\n"
    "*opened\n[var name=t.seen data=in][return]\n*closed\n[var name=t.seen data=out][return]\n";

std::map<std::string, std::string> voiceFile() {
  return {{"hello.wav", slurpFile(std::string(VELMORA_SOURCE_DIR) + "/games/fixtures/backlog/hello.wav")}};
}

bool same(const PlayedGame& g, int frame, int original) {
  const PictureDifference difference = comparePictures(g.shots.at(original), g.shots.at(frame));
  return difference.pixels == 0;
}

TEST(Backlog, TheWheelOpensPagesThemAndLeavesThroughTheNewest) {
  // Pages are clicked on away from the text; each is shown two frames
  // before its click.
  const std::string input =
      "10 click 300 110\n20 click 300 110\n30 click 300 110\n40 click 300 110\n50 click 300 110\n"
      "60 wheel up\n70 wheel up\n80 wheel up\n90 click 20 20\n102 wheel up\n110 wheel up\n120 wheel up\n"
      "130 wheel down\n140 wheel down\n150 wheel down\n160 wheel down\n170 wheel down\n180 click 300 110\n";
  const PlayedGame g =
      playScript(kFivePages, 200, input, {8, 18, 28, 38, 48, 58, 65, 75, 85, 100, 105, 115, 125, 135, 165, 175, 195},
                 voiceFile(), true, "3");
  ASSERT_EQ(g.run.status, 0) << g.run.err;
  // The newest page first, then older ones; a wheel notch past the oldest
  // keeps it.
  EXPECT_TRUE(same(g, 65, 48));
  EXPECT_TRUE(same(g, 75, 38));  // with its own style
  EXPECT_TRUE(same(g, 85, 28));
  EXPECT_TRUE(same(g, 100, 28));  // the clicked voiced line: no highlight left
  EXPECT_TRUE(same(g, 105, 18));  // ruby and all
  EXPECT_TRUE(same(g, 115, 8));
  EXPECT_TRUE(same(g, 125, 8));
  EXPECT_TRUE(same(g, 135, 18));
  EXPECT_TRUE(same(g, 165, 48));
  // Past the newest page: the click wait of page six, as it was.
  EXPECT_TRUE(same(g, 175, 58));
  EXPECT_FALSE(same(g, 65, 58));
  // Its click goes on: the mark.
  EXPECT_EQ(g.shots.at(195).pixel(303, 103)[1], 255);

  // The voice played with its page, then was silent until its line was
  // clicked in the backlog.
  EXPECT_GT(g.loudest(18, 45), 1000);
  EXPECT_EQ(g.loudest(50, 78), 0);
  EXPECT_GT(g.loudest(80, 110), 1000);
  // The page it replayed on kept nothing of it: the backlog still holds
  // five pages, and page two's commands are the four it was made of.
  EXPECT_TRUE(g.run.logged("print data=\"$t.n\"(5)")) << g.run.err;
  EXPECT_TRUE(g.run.logged("print data=\"$t.tags.size\"(4)"));
  EXPECT_TRUE(g.run.logged("print data=\"$t.tags.1\"(print,data,Two)"));
  // The backlog's events ran their labels on the way in and out.
  EXPECT_EQ(g.run.count("var data=\"in\" name=\"t.seen\""), 1u);
  EXPECT_EQ(g.run.count("var data=\"out\" name=\"t.seen\""), 1u);
}

TEST(Backlog, ItOpensOnlyWhenAllowedAndWithPages) {
  struct Case {
    const char* name;
    std::string script;
  } cases[] = {
      {"not allowed",
       "[&linetag allow=0]\n[lyc id=0 color=000000 width=320 height=120]\n[flip]\n"
       "[font size=16 rubysize=8 left=8 top=4 width=300 height=112 color=FFFFFF]\n"
       "One.[@][rp]\nTwo.[@]\n[stop]\n"},
      {"forbidden", kStart + "[backlog allow=0]One.[@][rp]\nTwo.[@]\n[stop]\n"},
      {"no page yet", kStart + "One.[@]\n[stop]\n"},
      {"pages not written", kStart + "[writebacklog mode=0]One.[@][rp]\nTwo.[@]\n[stop]\n"},
      {"this page not written", kStart + "One.[@][rp backlog=0]\nTwo.[@]\n[stop]\n"},
  };
  for (const Case& c : cases) {
    const PlayedGame g = playScript(c.script, 40, "10 click 300 110\n20 wheel up\n", {18, 30});
    ASSERT_EQ(g.run.status, 0) << c.name << g.run.err;
    EXPECT_TRUE(same(g, 30, 18)) << c.name;
  }
}

TEST(Backlog, ItsLayersHideAndShowAndItsPagesKeepTheirAnnotation) {
  // A blue panel hidden while the backlog is open, a red mark shown.
  const std::string script = kStart +
                             "[lyc id=5 color=0000FF width=20 height=20][lyprop id=5 left=280 top=0]\n"
                             "[lyc id=6 color=FF0000 width=20 height=20][lyprop id=6 left=280 top=40 visible=0][flip]\n"
                             "[backlog hide=5 layer=6]\n[var name=s.backlog.annotation data=opening]One.[@][rp]\n"
                             "[var name=s.backlog.annotation data=]Two.[@]\n"
                             "[backloglayer page=0 get_page_annotation=t.a][var name=t.b data=$t.a]\n[stop]\n";
  const PlayedGame g =
      playScript(script, 60, "10 click 300 110\n20 wheel up\n40 button 2 down\n41 button 2 up\n45 click 300 110\n",
                 {18, 30, 50}, {}, false, "3");
  ASSERT_EQ(g.run.status, 0) << g.run.err;
  const auto colour = [&](int frame, int x, int y) {
    const uint8_t* p = g.shots.at(frame).pixel(x, y);
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  EXPECT_EQ(colour(18, 290, 10), 0x0000FF);
  EXPECT_EQ(colour(18, 290, 50), 0x000000);
  // Open: the panel hidden, the mark shown.
  EXPECT_EQ(colour(30, 290, 10), 0x000000);
  EXPECT_EQ(colour(30, 290, 50), 0xFF0000);
  // Closed by the right button: as before.
  EXPECT_TRUE(same(g, 50, 18));
  EXPECT_TRUE(g.run.logged("var data=\"$t.a\"(opening) name=\"t.b\"")) << g.run.err;
}

TEST(Backlog, ASavedSlotKeepsThePages) {
  TempFolder game;
  const std::string saved = kStart +
                            "[autosave allow=2]Page one.[@][rp]\n[ruby text=abcdef]Two[/ruby]pages.[@][rp]\n"
                            "[save file=slot.dat]\nAfter the save.[@]\n[exit]\n";
  // Saved in a script of its own, which the second run's main script
  // does not change.
  const PlayedGame first = playScript("[&linetag allow=0]\n[call file=scene.iet]\n", 40,
                                      "10 click 300 110\n20 click 300 110\n35 click 300 110\n", {8, 18, 30},
                                      {{"scene.iet", saved}}, false, "2", &game);
  ASSERT_EQ(first.run.status, 0) << first.run.err;
  const auto equal = [](const DecodedPng& a, const DecodedPng& b) { return comparePictures(a, b).pixels == 0; };
  // The click-wait autosave keeps no pages: its backlog does not open.
  // (The first run ends by its own exit, which writes no autosave.)
  const PlayedGame autosaved = playScript("[&linetag allow=0]\n[load file=autosave.dat]\n", 40, "20 wheel up\n",
                                          {15, 30}, {}, false, "2", &game);
  ASSERT_EQ(autosaved.run.status, 0) << autosaved.run.err;
  EXPECT_TRUE(equal(autosaved.shots.at(30), autosaved.shots.at(15)));

  // A second run loads the slot and opens its backlog.
  const PlayedGame second = playScript("[&linetag allow=0]\n[load file=slot.dat]\n", 60,
                                       "20 wheel up\n30 wheel up\n40 wheel down\n50 wheel down\n", {15, 25, 35, 45, 55},
                                       {}, false, "2", &game);
  ASSERT_EQ(second.run.status, 0) << second.run.err;
  // The game comes back at the page after the save, in its style; its
  // pages come back in theirs, the newest first.
  EXPECT_TRUE(equal(second.shots.at(15), first.shots.at(30)));
  EXPECT_TRUE(equal(second.shots.at(25), first.shots.at(18)));
  EXPECT_TRUE(equal(second.shots.at(35), first.shots.at(8)));
  EXPECT_TRUE(equal(second.shots.at(45), first.shots.at(18)));
  // Past the newest: the loaded game's own page again.
  EXPECT_TRUE(equal(second.shots.at(55), second.shots.at(15)));
  EXPECT_FALSE(equal(second.shots.at(15), second.shots.at(25)));
}

TEST(Backlog, PlacedInTheTreeItScrollsThroughThePages) {
  // Pages 24 pixels high from the top of their layer, 2 pixels from the
  // top, 6 between them and 2 below: offsets 2, 32, 62, 92 and 122.
  const std::string script =
      "[&linetag allow=0]\n[lyc id=0 color=000000 width=320 height=120]\n[flip]\n"
      "[font size=16 rubysize=8 left=8 top=0 width=300 height=112 color=FFFFFF]\n"
      "One.[@][rp]\n[ruby text=abcdef]Two[/ruby]pages.[@][rp]\nThree.[@][rp]\nFour.[@][rp]\nFive.[@][rp]\n"
      "[backloglayer id=bl bind=1 set_margin_top=2 set_margin_middle=6 set_margin_bottom=2][flip]\n[wait time=300]\n"
      "[backloglayer get_displayed_page_min=t.a get_displayed_page_max=t.b get_scroll_max=t.s page=4 "
      "get_page_offset=t.o]\n[var name=t.r data=$t.a][var name=t.r data=$t.b][var name=t.r data=$t.s]"
      "[var name=t.r data=$t.o]\n"
      "[lyprop id=bl top=0][flip][wait time=300]\n"
      "[backloglayer get_displayed_page_min=t.a get_displayed_page_max=t.b]\n"
      "[var name=t.q data=$t.a][var name=t.q data=$t.b]\n"
      "[backloglayer bind=0][flip]\n[stop]\n";
  const PlayedGame g = playScript(
      script, 110, "10 click 300 110\n20 click 300 110\n30 click 300 110\n40 click 300 110\n50 click 300 110\n",
      {8, 18, 28, 38, 48, 60, 80, 100}, {}, false, "3");
  ASSERT_EQ(g.run.status, 0) << g.run.err;
  // At first the newest page ends at the bottom: pages 1 to 4 can be
  // seen, scrolled up by 34 pixels; page 4 lies 122 pixels down.
  for (const char* value : {"$t.a\"(1)", "$t.b\"(4)", "$t.s\"(-34)", "$t.o\"(122)"}) {
    EXPECT_EQ(g.run.count(std::string("var data=\"") + value + " name=\"t.r\""), 1u) << value << g.run.err;
  }
  // Rows of a page in the view against the rows of the page first shown.
  const auto rowsEqual = [&](int frame, int y, int original, int from = 0) {
    const DecodedPng& view = g.shots.at(frame);
    const DecodedPng& page = g.shots.at(original);
    for (int row = std::max(from, -y); row < 24 && y + row < view.height; ++row) {
      for (int x = 0; x < view.width; ++x) {
        if (std::memcmp(view.pixel(x, y + row), page.pixel(x, row), 3) != 0) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(rowsEqual(60, 122 - 34, 48));
  EXPECT_TRUE(rowsEqual(60, 92 - 34, 38));
  EXPECT_TRUE(rowsEqual(60, 62 - 34, 28));
  // Of page 1, cut by the top of the screen, the line of its base text
  // (a glyph cut by the edge may be drawn a row off).
  EXPECT_TRUE(rowsEqual(60, 32 - 34, 18, 8));
  // Scrolled to the top: pages 0 to 3.
  EXPECT_TRUE(g.run.logged("var data=\"$t.a\"(0) name=\"t.q\""));
  EXPECT_TRUE(g.run.logged("var data=\"$t.b\"(3) name=\"t.q\""));
  EXPECT_TRUE(rowsEqual(80, 2, 8));
  EXPECT_TRUE(rowsEqual(80, 32, 18));
  EXPECT_TRUE(rowsEqual(80, 92, 38));
  EXPECT_FALSE(rowsEqual(80, 92, 48));
  // Taken out of the tree: nothing is left of it.
  EXPECT_EQ(g.count(100, 0, 0, 320, 120, 1, 255), 0);
}

}  // namespace
