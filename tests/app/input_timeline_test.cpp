/*
 * Feeds short timeline texts to parseInputTimeline and checks the events or the error message it
 * fills in. The parser returns true on failure, so the good inputs are wrapped in ASSERT_FALSE and
 * the bad ones in EXPECT_TRUE. The first two tests cover input that parses, first keys and pointer
 * events, then text entry; the last is a table of malformed lines with the message each must give.
 */
#include "app/input_timeline.h"

#include <gtest/gtest.h>

namespace {

using Kind = TimelineEvent::Kind;

TEST(InputTimeline, ReadsEveryEventKindInFrameOrder) {
  std::vector<TimelineEvent> events;
  std::string error;
  // Frame 30 is written before frame 10 so that the result shows sorting by frame, not file order.
  // The comment lines and the blank line yield no events.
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
  // Six event lines give eight events, because the one click expands to three.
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
  // The release of the click written for frame 40 falls on frame 41, still ahead of the button
  // event at 50.
  EXPECT_EQ(events[5].frame, 41u);
  EXPECT_FALSE(events[5].down);
  EXPECT_EQ(events[6].code, 2);
  EXPECT_EQ(events[7].kind, Kind::Wheel);
  EXPECT_FALSE(events[7].down);
}

TEST(InputTimeline, ReadsTypedTextCompositionsAndCandidates) {
  std::vector<TimelineEvent> events;
  std::string error;
  ASSERT_FALSE(parseInputTimeline("1 compose かな\n2 candidates 1 かな 仮名 カナ\n3 compose\n4 text 仮名\n5 candidates 0\n",
                                  events, error))
      << error;
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, Kind::Compose);
  EXPECT_EQ(events[0].texts, std::vector<std::string>{"かな"});
  EXPECT_EQ(events[1].kind, Kind::Candidates);
  EXPECT_EQ(events[1].code, 1);
  // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(events[1].texts, (std::vector<std::string>{"かな", "仮名", "カナ"}));
  // No text: the composition ends; no entries: the list closes.
  EXPECT_TRUE(events[2].texts.empty());
  EXPECT_EQ(events[3].kind, Kind::Text);
  EXPECT_EQ(events[3].texts, std::vector<std::string>{"仮名"});
  EXPECT_TRUE(events[4].texts.empty());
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
                        Case{"5 text", "1: 'text' takes 1 argument"},
                        Case{"5 text a b", "1: 'text' takes 1 argument"},
                        Case{"5 compose a b", "1: 'compose' takes 1 argument"},
                        Case{"5 candidates", "1: 'candidates' takes the selected entry's number"},
                        Case{"5 candidates x a", "1: 'x' is not a number from 0 to 1000"},
                        Case{"5", "1: an event is missing"}}) {
    std::vector<TimelineEvent> events;
    std::string error;
    EXPECT_TRUE(parseInputTimeline(c.text, events, error)) << c.text;
    // Searching back from position 0 can match only at the start, so the message may go on after
    // the expected text.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

}  // namespace
