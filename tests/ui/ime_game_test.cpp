// The ime command through the real engine, in both forms: the edit field
// over the game and the input printed into the message layer, typed with
// the keyboard and composed with the input method, in a UTF-8 and a
// Shift_JIS game.

#include <gtest/gtest.h>

#include <cstring>

#include "ui/widget_game.h"

namespace {

using Lines = std::vector<std::string>;

// A field at (20, 100), 200 x 24, opened at frame 1: Enter ends it from
// frame 62 on.
constexpr const char* kField =
    "[ime type=field left=20 top=100 width=200 height=24 default=Ren varname=f.name]\n"
    "[calllua function=hex what=f.name]\n";
constexpr uint32_t kFieldWhite = 0xFFFFFF, kInk = 0x000000, kSelection = 0x0078D7;

TEST(ImeGame, TheFieldTakesTypedAndComposedTextInTheGamesEncoding) {
  struct Row {
    bool utf8;
    const char* bytes;
  };
  // é has no Shift_JIS code: refused as it is typed.
  for (const Row& row : {Row{true, "52 65 6E E4 BB AE E5 90 8D C3 A9"}, Row{false, "52 65 6E 89 BC 96 BC"}}) {
    const WidgetPlay play = playWidgets(
        row.utf8, kField, "10 compose かな\n14 compose\n14 text 仮名\n16 text é\n70 key 13 down\n71 key 13 up\n", 90,
        {8, 12, 20});
    EXPECT_EQ(play.shown(), Lines{std::string("f.name=") + row.bytes}) << play.run.err;
    // The field is drawn over the scene; "Ren" is at its left end, and
    // the composition appears after it, then is replaced by its result.
    EXPECT_GT(play.count(8, 21, 101, 219, 123, kFieldWhite), 150 * 20);
    EXPECT_EQ(play.count(8, 60, 102, 219, 122, kInk), 0);
    EXPECT_GT(play.count(12, 60, 102, 219, 122, kInk), 20);
    EXPECT_GT(play.count(20, 60, 102, 219, 122, kInk), 20);
    // The composition is underlined, the result is not.
    EXPECT_GE(play.longestRun(12, 50, 102, 218, 122, false), 30);
    EXPECT_LT(play.longestRun(20, 50, 102, 218, 122, false), 24);
  }
}

TEST(ImeGame, BackspaceTakesAWholeShiftJisCharacter) {
  // 表 and ソ end in 0x5C, the backslash's byte: Backspace takes ソ whole,
  // in both forms.
  const char* typing = "10 text 表ソ\n12 key 8 down\n13 key 8 up\n70 key 13 down\n71 key 13 up\n";
  const WidgetPlay field = playWidgets(false, kField, typing, 90, {});
  EXPECT_EQ(field.shown(), Lines{"f.name=52 65 6E 95 5C"}) << field.run.err;
  const WidgetPlay layer =
      playWidgets(false, "[ime varname=f.name]\n[calllua function=hex what=f.name]\n", typing, 90, {});
  EXPECT_EQ(layer.shown(), Lines{"f.name=95 5C"}) << layer.run.err;
}

TEST(ImeGame, AFieldTooNarrowForItsTextShowsTheEndWhereTheCaretIs) {
  const std::string typed = "10 text " + std::string(60, 'W') + "\n";
  const WidgetPlay play = playWidgets(true, kField, typed, 30, {20});
  // Ink up to the field's right end, none beyond it.
  EXPECT_GT(play.count(20, 190, 102, 218, 122, kInk), 20);
  EXPECT_EQ(play.count(20, 221, 96, 320, 128, kSceneColour), 99 * 32);
  // "Ren" has scrolled out of sight: the field looks as if only the W's
  // had been typed.
  std::string withoutRen = kField;
  withoutRen.replace(withoutRen.find("default=Ren "), 12, "");
  const WidgetPlay bare = playWidgets(true, withoutRen, typed, 30, {20});
  for (int y = 100; y < 124; ++y) {
    for (int x = 20; x < 220; ++x) {
      ASSERT_EQ(std::memcmp(play.shots.at(20).pixel(x, y), bare.shots.at(20).pixel(x, y), 4), 0) << x << "," << y;
    }
  }
}

TEST(ImeGame, EnterInTheFieldsFirstSecondDoesNotEndTheInput) {
  const WidgetPlay play = playWidgets(true, kField, "20 text a\n30 key 13 down\n31 key 13 up\n", 60, {50});
  EXPECT_EQ(play.run.status, 0) << play.run.err;
  EXPECT_TRUE(play.shown().empty()) << play.run.err;
  EXPECT_GT(play.count(50, 21, 101, 219, 123, kFieldWhite), 150 * 20);
}

TEST(ImeGame, AltF4InTheFieldQuitsTheGame) {
  const WidgetPlay play =
      playWidgets(true, kField, "20 key 18 down\n22 key 115 down\n23 key 115 up\n24 key 18 up\n", 200, {100});
  // Quit through the quit path at the press, long before the frame limit:
  // the snapshot asked for later cannot be taken.
  EXPECT_TRUE(play.run.logged("--snapshot 100: the game ended after 21 frames")) << play.run.err;
}

TEST(ImeGame, ANewGameEndsTheInputInProgress) {
  // The second start (s. variables outlive it) waits with nothing open.
  const WidgetPlay play =
      playWidgets(true,
                  "[if estimate=$s.again==1]\n[wait time=500]\n[calllua function=show what=f.name]\n[exit]\n[/if]\n"
                  "[var name=s.again data=1]\n"
                  "[lua]\nfunction later(lua) n = (n or 0) + 1 if n == 10 then lua:tag({\"reset\"}) end end\n"
                  "function watch(lua) lua:setEventHandler({onEnterFrame = \"later\"}) end\n[/lua]\n"
                  "[calllua function=watch]\n" +
                      std::string(kField),
                  "5 text abc\n20 text def\n22 key 13 down\n", 60, {8, 25});
  EXPECT_EQ(play.run.status, 0) << play.run.err;
  EXPECT_GT(play.count(8, 21, 101, 219, 123, kFieldWhite), 150 * 20);
  EXPECT_EQ(play.count(25, 0, 0, 320, 240, kFieldWhite), 0);
  // Typed after the new start, the text reached no field.
  EXPECT_EQ(play.shown(), Lines{"f.name=0"}) << play.run.err;
}

TEST(ImeGame, TheFieldSelectsCutsAndPastes) {
  // abc; Home, Shift+Right selects a; Control+X cuts it; End, Control+V
  // twice; Shift+Left and Backspace take the last a: bca.
  const WidgetPlay play = playWidgets(true,
                                      "[ime type=field left=20 top=100 width=200 height=24 varname=f.name]\n"
                                      "[calllua function=show what=f.name]\n",
                                      "10 text abc\n12 key 36 down\n13 key 36 up\n"
                                      "14 key 16 down\n15 key 39 down\n16 key 39 up\n17 key 16 up\n"
                                      "20 key 17 down\n21 key 88 down\n22 key 88 up\n23 key 17 up\n"
                                      "24 key 35 down\n25 key 35 up\n"
                                      "26 key 17 down\n27 key 86 down\n28 key 86 up\n29 key 86 down\n30 key 86 up\n"
                                      "31 key 17 up\n"
                                      "32 key 16 down\n33 key 37 down\n34 key 37 up\n35 key 16 up\n36 key 8 down\n"
                                      "37 key 8 up\n70 key 13 down\n71 key 13 up\n",
                                      90, {12, 18});
  EXPECT_EQ(play.shown(), Lines{"f.name=bca"}) << play.run.err;
  // The selection is marked while it lasts.
  EXPECT_EQ(play.count(12, 21, 101, 219, 123, kSelection), 0);
  EXPECT_GT(play.count(18, 21, 101, 219, 123, kSelection), 20);
}

// The message layer m shows the input from its top left, 16-pixel text.
constexpr const char* kLayerInput = "[ime default=\"\" varname=f.kana]\n[calllua function=hex what=f.kana]\n";

TEST(ImeGame, TheMessageLayerShowsTheTextTheCompositionAndTheCandidates) {
  struct Row {
    bool utf8;
    const char* bytes;
  };
  for (const Row& row : {Row{true, "E4 BB AE E5 90 8D"}, Row{false, "89 BC 96 BC"}}) {
    const WidgetPlay play =
        playWidgets(row.utf8, kLayerInput,
                    "10 compose かな\n14 candidates 1 かな 仮名 カナ\n18 candidates 0\n18 compose\n18 text 仮名\n"
                    "30 key 13 down\n31 key 13 up\n",
                    50, {8, 12, 16, 24});
    EXPECT_EQ(play.shown(), Lines{std::string("f.kana=") + row.bytes}) << play.run.err;
    // The cursor alone, then the composition on the first line; the
    // candidates on the second while they are open, then the result.
    const int cursorOnly = play.lit(8, 0, 0, 320, 26);
    EXPECT_GT(cursorOnly, 0);
    EXPECT_GT(play.lit(12, 0, 0, 320, 26), cursorOnly + 20);
    EXPECT_EQ(play.lit(12, 0, 26, 320, 50), 0);
    EXPECT_GT(play.lit(16, 0, 26, 320, 50), 60);
    EXPECT_EQ(play.lit(24, 0, 26, 320, 50), 0);
    EXPECT_GT(play.lit(24, 0, 0, 320, 26), cursorOnly + 20);
    // The composition underlined; the typed result and the cursor not.
    EXPECT_GE(play.longestRun(12, 0, 0, 320, 26, true), 30);
    EXPECT_LT(play.longestRun(24, 0, 0, 320, 26, true), 24);
  }
}

TEST(ImeGame, BackspaceInTheMessageLayerTakesTheLastCharacter) {
  // "ab", Backspace, "c": the layer shows "ac_", as "ac" typed at once does.
  const std::string body = std::string(kLayerInput);
  const WidgetPlay edited = playWidgets(true, body, "10 text ab\n12 key 8 down\n13 key 8 up\n14 text c\n", 30, {20});
  const WidgetPlay direct = playWidgets(true, body, "10 text ac\n", 30, {20});
  EXPECT_EQ(edited.shots.at(20).rgba, direct.shots.at(20).rgba);
  EXPECT_GT(edited.lit(20, 0, 0, 320, 26), 20);
  const WidgetPlay ended =
      playWidgets(true, body, "10 text ab\n12 key 8 down\n13 key 8 up\n14 text c\n16 key 13 down\n", 30, {});
  EXPECT_EQ(ended.shown(), Lines{"f.kana=61 63"}) << ended.run.err;
}

TEST(ImeGame, AHundredThousandTypedCharactersStopAtWhatAFieldHolds) {
  const std::string typed = "10 text " + std::string(100000, 'a') + "\n";
  const std::string size =
      "[lua]\nfunction size(lua, p) lua:debug(p.what .. \" holds \" .. #lua:var(p.what)) end\n[/lua]\n";
  const WidgetPlay field = playWidgets(true,
                                       size +
                                           "[ime type=field left=20 top=100 width=200 height=24 varname=f.name]\n"
                                           "[calllua function=size what=f.name]\n",
                                       typed + "70 key 13 down\n", 90, {});
  EXPECT_EQ(field.shown(), Lines{"f.name holds 1023"}) << field.run.err;
  const WidgetPlay layer = playWidgets(true, size + "[ime varname=f.kana]\n[calllua function=size what=f.kana]\n",
                                       typed + "20 key 13 down\n", 40, {});
  EXPECT_EQ(layer.shown(), Lines{"f.kana holds 1023"}) << layer.run.err;
}

}  // namespace
