// Sliders through the real engine: drawn after the layer tree from the
// element map, dragged with the mouse, replaced and removed by id, and
// refused with the parameter message when they cannot be made.

#include <gtest/gtest.h>

#include "ui/widget_game.h"

namespace {

using Lines = std::vector<std::string>;

// Logs f.v whenever it changes.
constexpr const char* kWatch =
    "[lua]\nlast = nil\n"
    "function watch(lua) local v = lua:var(\"f.v\") if v ~= last then last = v lua:debug(\"f.v=\" .. v) end end\n"
    "function start(lua) lua:setEventHandler({onEnterFrame = \"watch\"}) end\n[/lua]\n";

// The knob's pixels in the 20 x 20 square at (x, y).
int knobAt(const WidgetPlay& play, int frame, int x, int y) {
  // A full square would be 400 pixels; callers ask for more than 250, so the knob need not match
  // the colour everywhere. A frame with no usable snapshot gives -1 and fails the test.
  return play.count(frame, x, y, x + 20, y + 20, kKnobColour);
}

// The drag holds the knob by its middle, so its left edge is the pointer's x less 10, kept within
// 20 to 200. Pointer 0 gives 20 and value 0; 310 gives 200 and value 100; 120 gives 110, and 90 *
// 100 / 180 is 50 again.
TEST(SliderGame, TheKnobFollowsTheDragAndTheVariableItsPlace) {
  // Track 200 wide at (20, 80), knob 20: travel 180, 50 of 0-100 puts the
  // knob at 110.
  const WidgetPlay play =
      playWidgets(true,
                  std::string(kWatch) +
                      "[var name=f.v data=50]\n"
                      "[slider id=s x=20 y=80 width=1 background_path=images/track.png "
                      "controller_path=images/knob.png var_min=0 var_max=100 var_name=f.v]\n"
                      "[calllua function=start]\n[wait time=1000]\n",
                  "10 mouse 120 90\n11 button 1 down\n13 mouse 0 90\n15 mouse 310 90\n17 mouse 120 90\n19 button 1 up\n"
                  "21 mouse 30 90\n",
                  30, {9, 14, 16, 18, 25});
  // The watcher logs changes only: the press at frame 11 adds no line, and neither does the move
  // at frame 21, after the release.
  EXPECT_EQ(play.shown(), (Lines{"f.v=50", "f.v=0", "f.v=100", "f.v=50"})) << play.run.err;
  struct Place {
    int frame, x;
  };
  // Frame 9 comes before any input, and 14, 16 and 18 each one frame after a move. At frame 25 a
  // drag still going would have put the knob at 20.
  for (const Place& place : {Place{9, 110}, Place{14, 20}, Place{16, 200}, Place{18, 110}, Place{25, 110}}) {
    EXPECT_GT(knobAt(play, place.frame, place.x, 80), 250) << "frame " << place.frame;
  }
  // Nothing of the knob is left where it was.
  EXPECT_EQ(knobAt(play, 14, 110, 80), 0);
  EXPECT_EQ(knobAt(play, 16, 20, 80), 0);
}

TEST(SliderGame, SlidersAreReplacedAndRemovedById) {
  const std::string slider =
      " background_path=images/track.png controller_path=images/knob.png var_min=0 var_max=100 var_name=f.v]\n";
  // Frame 3 sees both sliders, with value 100 at the far end, 20 + 180. By frame 12 the second
  // id=a has replaced the first and b is removed.
  const WidgetPlay play =
      playWidgets(true,
                  "[var name=f.v data=100]\n[slider id=a x=20 y=40 width=1" + slider +
                      "[slider id=b x=20 y=120 width=1" + slider + "[wait time=100]\n" +
                      "[slider id=a x=20 y=80 width=1" + slider + "[uidel id=b]\n[uidel id=nothing]\n[wait time=100]\n",
                  "", 20, {3, 12});
  // Removing the unknown id "nothing" must be silent too.
  EXPECT_EQ(play.run.err, "");
  EXPECT_GT(knobAt(play, 3, 200, 40), 250);
  EXPECT_GT(knobAt(play, 3, 200, 120), 250);
  // The strip spans the whole window width, so an old knob is found wherever it stands on its
  // track.
  EXPECT_EQ(play.count(12, 0, 30, 320, 70, kKnobColour), 0);
  EXPECT_GT(knobAt(play, 12, 200, 80), 250);
  EXPECT_EQ(play.count(12, 0, 110, 320, 150, kKnobColour), 0);
}

TEST(SliderGame, SlidersThatCannotBeMadeAreReported) {
  struct Row {
    const char* what;
    const char* command;
    bool made;
  };
  for (const Row& row : {
           Row{"no width or height",
               "[slider id=s x=20 y=80 background_path=images/track.png "
               "controller_path=images/knob.png var_min=0 var_max=100 var_name=f.v]",
               false},
           Row{"a knob image that is not there",
               "[slider id=s x=20 y=80 width=1 background_path=images/track.png "
               "controller_path=images/none.png var_min=0 var_max=100 var_name=f.v]",
               false},
           Row{"a track image that is not there",
               "[slider id=s x=20 y=80 width=1 background_path=images/none.png "
               "controller_path=images/knob.png var_min=0 var_max=100 var_name=f.v]",
               false},
           // Minimum above maximum: the knob runs the other way, 25 of
           // 100-0 sits at 135.
           Row{"var_min above var_max",
               "[slider id=s x=20 y=80 width=1 background_path=images/track.png "
               "controller_path=images/knob.png var_min=100 var_max=0 var_name=f.v]",
               true},
       }) {
    const WidgetPlay play =
        playWidgets(true, std::string("[var name=f.v data=25]\n") + row.command + "\n[wait time=100]\n", "", 10, {5});
    EXPECT_EQ(play.run.status, 0) << row.what;
    EXPECT_EQ(play.run.logged("main.iet(15): [slider] パラメータが不足しているか、間違っています。"), !row.made)
        << row.what << "\n"
        << play.run.err;
    // 155 is 20 + 135; running forwards, 25 would put the knob at 65, outside this square.
    if (row.made)
      EXPECT_GT(knobAt(play, 5, 155, 80), 250) << row.what;
    else
      EXPECT_EQ(play.count(5, 0, 0, 320, 240, kKnobColour), 0) << row.what;
  }
}

}  // namespace
