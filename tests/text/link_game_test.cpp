// Links in message text through the real executable: pointing at a link
// highlights its whole run (both lines of one that wraps) and nothing
// else, a click jumps to its label and disables every link of the page,
// linkdisable stops them; unmatched and nested link commands and a link
// cut by a page break. Read from snapshots.

#include <gtest/gtest.h>

#include <string>

#include "played_game.h"

namespace {

// White text of 8-pixel characters on black, lines 16 pixels high from
// y = 4, in a text area `height` high; then `text` and a stop. The labels
// a and b show a red or green mark at the lower right. `layer` may choose
// another message layer.
std::string onBlack(int height, const std::string& text, const std::string& layer = "") {
  return "[&linetag allow=0]\n[lyc id=0 color=000000 width=320 height=120]\n" + layer +
         "[flip]\n"
         "[font size=16 rubysize=0 left=8 top=4 width=160 height=" +
         std::to_string(height) + " color=FFFFFF]\n" + text +
         "\n[stop]\n"
         "*a\n[lyc id=1 color=FF0000 width=8 height=8][lyprop id=1 left=300 top=100][flip][stop]\n"
         "*b\n[lyc id=1 color=00FF00 width=8 height=8][lyprop id=1 left=300 top=100][flip][stop]\n";
}

// The first link wraps after "Alpha alpha alpha " onto the second line;
// "Beta" is the third.
std::string linkPage(const std::string& body, const std::string& layer = "") {
  return onBlack(112, "[link label=a]Alpha alpha alpha alpha[/link][rt]\n[link label=b]Beta[/link]\n" + body, layer);
}

// The share of black pixels in the cells of a run of text: most of them
// between the strokes of plain text, next to none under a highlight.
double blackShare(const PlayedGame& g, int frame, int x0, int y0, int x1, int y1) {
  return static_cast<double>(g.count(frame, x0, y0, x1, y1, 0, 8)) / ((x1 - x0) * (y1 - y0));
}
bool lit(const PlayedGame& g, int frame, int x0, int y0, int x1, int y1) {
  return blackShare(g, frame, x0, y0, x1, y1) < 0.05;
}
bool plain(const PlayedGame& g, int frame, int x0, int y0, int x1, int y1) {
  return blackShare(g, frame, x0, y0, x1, y1) > 0.4;
}
// The three runs of the page: "Alpha alpha alpha ", "alpha" and "Beta".
struct TextRun {
  int x0, y0, x1, y1;
};
constexpr TextRun kFirst{8, 4, 152, 20}, kWrapped{8, 20, 48, 36}, kBeta{8, 36, 40, 52};
bool lit(const PlayedGame& g, int frame, const TextRun& r) { return lit(g, frame, r.x0, r.y0, r.x1, r.y1); }
bool plain(const PlayedGame& g, int frame, const TextRun& r) { return plain(g, frame, r.x0, r.y0, r.x1, r.y1); }

bool marked(const PlayedGame& g, int frame, int red, int green) {
  const uint8_t* p = g.shots.at(frame).pixel(303, 103);
  return p[0] == red && p[1] == green;
}

// Over the wrapped part of the first link, then over Beta, a click on
// Beta, then back over the first line.
constexpr const char* kWalk = "10 mouse 20 28\n30 mouse 20 44\n50 click 20 44\n60 mouse 20 12\n";

TEST(Links, PointingHighlightsTheWholeLinkAndAClickJumps) {
  // The message layer drawn over the tree, and one placed in it.
  for (const char* layer : {"", "[chgmsg id=m layered=1]\n"}) {
    SCOPED_TRACE(layer);
    const PlayedGame g = playScript(linkPage("", layer), 80, kWalk, {8, 25, 45, 75});
    ASSERT_EQ(g.run.status, 0) << g.run.err;
    // Nothing before the pointer comes.
    for (const TextRun& r : {kFirst, kWrapped, kBeta}) EXPECT_TRUE(plain(g, 8, r));
    // Over the second part of the first link: both of its lines light up.
    EXPECT_TRUE(lit(g, 25, kFirst));
    EXPECT_TRUE(lit(g, 25, kWrapped));
    EXPECT_TRUE(plain(g, 25, kBeta));
    // Over Beta: it alone.
    EXPECT_TRUE(plain(g, 45, kFirst));
    EXPECT_TRUE(plain(g, 45, kWrapped));
    EXPECT_TRUE(lit(g, 45, kBeta));
    EXPECT_FALSE(marked(g, 45, 0, 255));
    // The click ran Beta's jump; the page's links are disabled since.
    EXPECT_TRUE(marked(g, 75, 0, 255));
    EXPECT_TRUE(plain(g, 75, kFirst));
  }
}

struct DisableCase {
  const char* name;
  const char* body;
  bool reacts;
};

TEST(Links, LinkdisableStopsEveryLinkUntilEnabled) {
  const DisableCase cases[] = {
      {"disabled", "[linkdisable]", false},
      {"disabled, then enabled", "[linkdisable][linkenable]", true},
      {"disabled, then reset", "[linkdisable][linkreset]", true},
  };
  for (const DisableCase& c : cases) {
    const PlayedGame g = playScript(linkPage(c.body), 80, kWalk, {25, 75});
    ASSERT_EQ(g.run.status, 0) << g.run.err;
    EXPECT_EQ(lit(g, 25, kWrapped), c.reacts) << c.name;
    EXPECT_EQ(plain(g, 25, kWrapped), !c.reacts) << c.name;
    EXPECT_EQ(marked(g, 75, 0, 255), c.reacts) << c.name;
  }
}

TEST(Links, UnmatchedAndNestedLinkCommands) {
  // A /link without a link does nothing; a link begun inside another ends
  // it, so "One" and "Two" are two links; the second /link is unmatched.
  const PlayedGame g =
      playScript(onBlack(112, "[/link]Plain[rt]\n[link label=a]One[link label=b]Two[/link][/link]More"), 60,
                 "5 mouse 12 12\n10 mouse 36 28\n30 click 12 28\n", {8, 25, 45});
  ASSERT_EQ(g.run.status, 0) << g.run.err;
  EXPECT_TRUE(plain(g, 8, 8, 4, 48, 20));  // "Plain" is no link
  // Over "Two": it lights up, not "One" or "More".
  EXPECT_TRUE(lit(g, 25, 32, 20, 56, 36));
  EXPECT_TRUE(plain(g, 25, 8, 20, 32, 36));
  EXPECT_TRUE(plain(g, 25, 56, 20, 88, 36));
  // "One" jumps to its own label.
  EXPECT_TRUE(marked(g, 45, 255, 0));
}

TEST(Links, APageBreakEndsTheLink) {
  // A page of one line: the link's text overflows, the rest waits for a
  // click and goes on a new page, where it is no link.
  const PlayedGame g = playScript(onBlack(16, "[link label=a]First part of the link and the rest[/link]"), 70,
                                  "5 mouse 20 12\n20 click 300 60\n35 mouse 20 12\n50 click 20 12\n", {15, 45, 65});
  ASSERT_EQ(g.run.status, 0) << g.run.err;
  EXPECT_TRUE(g.run.logged("メッセージレイヤーがあふれました。")) << g.run.err;
  EXPECT_TRUE(lit(g, 15, 8, 4, 120, 20));   // the first page's part is a link
  EXPECT_TRUE(plain(g, 45, 8, 4, 64, 20));  // the rest is shown and is none
  EXPECT_GT(g.count(45, 8, 4, 64, 20, 201, 255), 20);
  EXPECT_FALSE(marked(g, 65, 255, 0));
}

}  // namespace
