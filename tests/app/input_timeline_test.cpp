/*
 * Checks the text format that parseInputTimeline reads, where a true return means failure. One
 * test feeds a mixed script and inspects the resulting events by index, so it depends on both
 * their order and their number. The other runs a table of bad one-event scripts and compares the
 * error text.
 */
#include "app/input_timeline.h"

#include <gtest/gtest.h>

namespace {

using Kind = TimelineEvent::Kind;

TEST(InputTimeline, ReadsEveryEventKindInFrameOrder) {
  std::vector<TimelineEvent> events;
  std::string error;
  // Frame 30 is written before frame 10, so the mouse move must be sorted to index 0.
  ASSERT_FALSE(parseInputTimeline("# warm-up\n"
                                  "30 key 13 down\n"
                                  "\n"
                                  "10 mouse 5 -6   # a comment\n"
                                  "31 key 13 up\n"
                                  "40 click 100 200\n"
                                  "50 button 2 down\n"
                                  "60 wheel down\n",
                                  events, error))
      << error;
  // Six event lines give eight events because the click expands to three: 5 + 3 = 8.
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(events[0].frame, 10u);
  EXPECT_EQ(events[0].kind, Kind::Mouse);
  EXPECT_EQ(events[0].x, 5);
  EXPECT_EQ(events[0].y, -6);
  EXPECT_EQ(events[1].kind, Kind::Key);
  EXPECT_EQ(events[1].code, 13);
  EXPECT_TRUE(events[1].down);
  EXPECT_FALSE(events[2].down);
  // A click is a move and a press on its frame, and a release on the next.
  EXPECT_EQ(events[3].kind, Kind::Mouse);
  EXPECT_EQ(events[4].kind, Kind::Button);
  EXPECT_EQ(events[4].code, 1);
  EXPECT_TRUE(events[4].down);
  EXPECT_EQ(events[5].frame, 41u);
  EXPECT_FALSE(events[5].down);
  EXPECT_EQ(events[6].code, 2);
  EXPECT_EQ(events[7].kind, Kind::Wheel);
  // For a wheel event "down" clears the flag, the reverse of keys and buttons.
  EXPECT_FALSE(events[7].down);
}

TEST(InputTimeline, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (const Case& c : {Case{"x key 1 down", "1: 'x' is not a frame number"},
                        Case{"0 key 1 down", "1: '0' is not a frame number"},
                        Case{"\n5 key 300 down", "2: '300' is not a number from 0 to 255"},
                        Case{"5 key 1 sideways", "1: expected 'down' or 'up'"},
                        Case{"5 button 3 down", "1: button is 1, 2 or 4"},
                        Case{"5 mouse 1", "1: 'mouse' takes 2 arguments"},
                        Case{"5 wheel left", "1: expected 'up' or 'down'"},
                        Case{"5 jump", "1: unknown event 'jump'"},
                        Case{"5", "1: an event is missing"}}) {
    std::vector<TimelineEvent> events;
    std::string error;
    EXPECT_TRUE(parseInputTimeline(c.text, events, error)) << c.text;
    // rfind from position 0 can match only at the start, so a message may carry further text after
    // the expected prefix.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

}  // namespace
