// The dialog command through the real engine: a box drawn over the game,
// answered by keys and clicks, its answers in the variables it names, and
// the picture behind it back once it closes.

#include <gtest/gtest.h>

#include "ui/widget_game.h"

namespace {

using Lines = std::vector<std::string>;

// "Keep?" with OK and Cancel: a 240 x 80 client area at (40, 92) under its
// caption, OK at (50, 132), Cancel at (170, 132), each 100 x 30. Opened at
// frame 1, it takes no answer before frame 32. After it, a click wait: a
// key or click that closed the box must not also end that wait.
constexpr const char* kTwoButtons =
    "[dialog title=Question message=\"Keep?\" varname=f.keep]\n"
    "[calllua function=show what=f.keep]\n[print data=x]@\n[calllua function=show what=f.keep]\n";

TEST(DialogGame, AnsweredByKeysAndClicks) {
  struct Row {
    const char* how;
    const char* timeline;
    const char* keep;
  };
  for (const Row& row : {
           Row{"Enter", "40 key 13 down\n41 key 13 up\n", "f.keep=1"},
           Row{"Escape", "40 key 27 down\n41 key 27 up\n", "f.keep=0"},
           Row{"Tab to Cancel, Space", "40 key 9 down\n41 key 9 up\n44 key 32 down\n45 key 32 up\n", "f.keep=0"},
           Row{"a click on OK", "40 click 100 147\n", "f.keep=1"},
           Row{"a click on Cancel", "40 click 220 147\n", "f.keep=0"},
           // The press that opened a box cannot answer it.
           Row{"Enter too early, then Escape", "10 key 13 down\n11 key 13 up\n40 key 27 down\n41 key 27 up\n",
               "f.keep=0"},
           Row{"a click beside the buttons, then Enter", "35 click 45 147\n40 key 13 down\n41 key 13 up\n", "f.keep=1"},
       }) {
    const WidgetPlay play = playWidgets(true, kTwoButtons, row.timeline, 70, {30, 60});
    EXPECT_EQ(play.run.status, 0) << row.how << "\n" << play.run.err;
    EXPECT_EQ(play.shown(), Lines{row.keep}) << row.how << "\n" << play.run.err;
    // Open: the box's face fills its client area but for its text and
    // buttons; closed: the scene is back where it was.
    EXPECT_GT(play.count(30, 40, 92, 280, 172, kBoxFace), 240 * 80 / 2) << row.how;
    EXPECT_EQ(play.count(60, 40, 68, 280, 172, kBoxFace), 0) << row.how;
    EXPECT_EQ(play.count(60, 40, 68, 280, 172, kSceneColour), 240 * 104) << row.how;
  }
}

TEST(DialogGame, OneButtonAndItsSizeFollowTheMessage) {
  // Two lines, the longer of 25 characters: 270 x 100 at (25, 82); one
  // button, centred: OK at (110, 142). The row under the button shows the
  // box's exact width.
  const WidgetPlay play = playWidgets(
      true,
      "[dialog title=T message=\"A message of 25 letters..\nSecond line\"]\n[calllua function=show what=f.none]\n",
      "40 click 160 157\n", 60, {30});
  EXPECT_EQ(play.shown(), Lines{"f.none=0"}) << play.run.err;
  EXPECT_EQ(play.count(30, 0, 178, 320, 179, kBoxFace), 270);
  EXPECT_EQ(play.count(30, 25, 178, 295, 179, kBoxFace), 270);
  // The caption above it, as wide.
  EXPECT_EQ(play.count(30, 0, 59, 320, 60, 0x2B579A), 270);
}

TEST(DialogGame, ABoxLargerThanTheSceneIsReducedToFit) {
  // 60 columns and 20 lines would take 620 x 460: the box takes the whole
  // 320 x 240 scene, caption included, OK 40 pixels above its bottom.
  std::string message = std::string(60, 'W');
  for (int line = 1; line < 20; ++line) message += "\nline";
  const WidgetPlay play =
      playWidgets(true, "[dialog message=\"" + message + "\"]\n[calllua function=show what=f.none]\n",
                  "40 click 160 215\n", 60, {30});
  EXPECT_EQ(play.shown(), Lines{"f.none=0"}) << play.run.err;
  EXPECT_EQ(play.count(30, 0, 236, 320, 237, kBoxFace), 320);
  EXPECT_EQ(play.count(30, 0, 2, 320, 3, 0x2B579A), 320);
}

TEST(DialogGame, TheTextInputIsLimitedWhileTyping) {
  struct Row {
    bool utf8;
    const char* size;  // textfieldsize, or empty for none
    const char* answer;
    const char* bytes;
  };
  for (const Row& row : {
           Row{true, "", "13", "E3 81 82 E3 81 84 E3 81 86 61 62 63"},
           Row{true, " textfieldsize=0", "13", "E3 81 82 E3 81 84 E3 81 86 61 62 63"},
           Row{true, " textfieldsize=-3", "13", "E3 81 82 E3 81 84 E3 81 86 61 62 63"},
           Row{true, " textfieldsize=4", "13", "E3 81 82 61"},
           Row{true, " textfieldsize=8", "13", "E3 81 82 E3 81 84 61 62"},
           // Cancelling keeps the text too.
           Row{true, " textfieldsize=8", "27", "E3 81 82 E3 81 84 61 62"},
           Row{false, "", "13", "82 A0 82 A2 82 A4 61 62 63"},
           Row{false, " textfieldsize=5", "13", "82 A0 82 A2 61"},
       }) {
    const WidgetPlay play = playWidgets(
        row.utf8,
        std::string("[dialog title=Name message=Name textfield=f.name") + row.size + "]\n" +
            "[calllua function=hex what=f.name]\n",
        std::string("35 text あいうabc\n40 key ") + row.answer + " down\n41 key " + row.answer + " up\n", 60, {38});
    EXPECT_EQ(play.shown(), Lines{std::string("f.name=") + row.bytes}) << row.size << "\n" << play.run.err;
    // The typed text shows in the input (black on white).
    EXPECT_GT(play.count(38, 50, 102, 270, 122, 0x000000), 20) << row.size;
  }
}

TEST(DialogGame, ASecondDialogWhileOneIsOpenIsRefused) {
  const WidgetPlay play =
      playWidgets(true,
                  "[lua]\ntried = false\n"
                  "function again(lua)\n  if tried then return end\n  tried = true\n"
                  "  lua:tag({\"dialog\", message = \"again\", varname = \"f.second\"})\nend\n"
                  "function watch(lua) lua:setEventHandler({onEnterFrame = \"again\"}) end\n[/lua]\n"
                  "[calllua function=watch]\n[dialog title=Q message=First varname=f.first]\n"
                  "[wait time=300]\n[calllua function=show what=f.first]\n"
                  "[calllua function=show what=f.second]\n",
                  "40 key 13 down\n41 key 13 up\n", 90, {50});
  EXPECT_TRUE(play.run.logged("[dialog] ダイアログはすでに開いています。")) << play.run.err;
  EXPECT_EQ(play.shown(), (Lines{"f.first=1", "f.second=0"})) << play.run.err;
  // Neither box is left on the screen.
  EXPECT_EQ(play.count(50, 0, 0, 320, 240, kBoxFace), 0);
}

TEST(DialogGame, ATextOfAHundredThousandCharactersIsCutToWhatAFieldHolds) {
  const WidgetPlay play =
      playWidgets(true,
                  "[lua]\nfunction size(lua, p) lua:debug(p.what .. \" holds \" .. #lua:var(p.what)) end\n[/lua]\n"
                  "[dialog message=Name textfield=f.name]\n[calllua function=size what=f.name]\n",
                  "35 text " + std::string(100000, 'a') + "\n40 key 13 down\n41 key 13 up\n", 60, {});
  EXPECT_EQ(play.run.status, 0) << play.run.err;
  EXPECT_EQ(play.shown(), Lines{"f.name holds 1023"}) << play.run.err;
}

}  // namespace
