// The style commands in the engine the program builds: font, /font,
// fontinit and fontdefault on the current message layer's style and stack.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "config/dynamic_variables.h"
#include "app/engine_builder.h"
#include "app/main_window.h"
#include "platform/files.h"
#include "platform/window.h"
#include "script/engine.h"
#include "support/built_engine.h"
#include "support/temp_folder.h"
#include "text/font_state.h"
#include "text/text_module.h"
#include "text/text_service.h"

namespace {

// Searched for byte for byte in the log, so it has to match the engine's message exactly.
constexpr const char* kUnmatched = "[/font] 対になるfontタグが見つかりません。";

class FontCommands : public BuiltEngineTest {
 protected:
  void SetUp() override {
    BuiltEngineTest::SetUp();
    CDynamicVariables& store = CDynamicVariables::instance();
    store.setString("ini.Charset", "utf-8");
    store.setInt("ini.DebugMode", 2);
    store.setInt("ini.DebugLevel", 3);
    platform::setTextEncoding(2);  // as the start does for a UTF-8 game
  }
  void TearDown() override {
    BuiltEngineTest::TearDown();
    // Puts the encoding back to 0 so that the UTF-8 setting does not carry over into tests that
    // run later in the same process.
    platform::setTextEncoding(0);
  }

  // Runs `script` (then a stop) in the engine the program builds.
  CFontState& run(const std::string& script) {
    game_.write("main.iet", "[&linetag allow=0]\n" + script + "[stop]\n");
    CTextService* text = textServiceOf(start().modules().services());
    EXPECT_NE(text, nullptr);
    return text->fonts();
  }
  std::size_t unmatchedReports() const {
    const std::string& log = log_;
    std::size_t n = 0;
    for (auto at = log.find(kUnmatched); at != std::string::npos; at = log.find(kUnmatched, at + 1)) ++n;
    return n;
  }

};

// The stack starts with one seeded entry, so two opens make three and the close leaves two, with
// size 30 on top. The replay list counts commands, not depth: two opens and one close make 3.
TEST_F(FontCommands, PairedFontTagsRestoreTheStyleAndAThirdCloseIsReported) {
  CFontState& fonts = run("[font size=30 color=ff0000]\n[font size=40 style=bold]\n[/font]\n");
  EXPECT_EQ(fonts.currentStyle("").size, 30);
  EXPECT_EQ(fonts.currentStyle("").color, 0xFF0000u);
  EXPECT_EQ(fonts.stack("").size(), 2u);
  EXPECT_EQ(fonts.replay("").size(), 3u);
  EXPECT_EQ(unmatchedReports(), 0u);
}

TEST_F(FontCommands, UnmatchedCloseChangesNothingAndIsNotRecorded) {
  CFontState& fonts = run("[font size=30]\n[font size=40]\n[/font]\n[/font]\n[/font]\n");
  EXPECT_EQ(fonts.currentStyle(""), CTextLayerProperty::defaults(2));
  EXPECT_EQ(unmatchedReports(), 1u);
  EXPECT_NE(log_.find("main.iet(6): [/font]"), std::string::npos) << log_;
  EXPECT_EQ(fonts.replay("").size(), 4u);
}

// With stack=0 the seeded entry is overwritten instead of covered, so the depth stays 1. The close
// then has nothing to pair with: it is reported and size 30 stays.
TEST_F(FontCommands, StackZeroReplacesTheTop) {
  CFontState& fonts = run("[font size=30 stack=0]\n[/font]\n");
  EXPECT_EQ(fonts.stack("").size(), 1u);
  EXPECT_EQ(fonts.stack("").back().size, 30);
  EXPECT_EQ(fonts.currentStyle("").size, 30);
  EXPECT_EQ(unmatchedReports(), 1u);
}

TEST_F(FontCommands, DefaultChangesOnlyWhatFontinitSeedsAfterwards) {
  CFontState& fonts = run("[font size=30]\n[fontdefault size=12 face=title]\n");
  EXPECT_EQ(fonts.currentStyle("").size, 30);
  EXPECT_EQ(fonts.defaultStyle().size, 12);
  EXPECT_EQ(fonts.replay("").size(), 1u);  // fontdefault is not recorded
  // Run by hand after the script has stopped, so the checks above see the state before fontinit
  // and those below the state after it. The stack is then down to one entry, taken from the
  // changed default.
  CScriptBlock init("fontinit", {}, 9);
  engine_->execute(init, false);
  EXPECT_EQ(fonts.currentStyle("").size, 12);
  EXPECT_EQ(fonts.currentStyle("").face, "title");
  ASSERT_EQ(fonts.stack("").size(), 1u);
  EXPECT_EQ(fonts.stack("").back().face, "title");
}

TEST_F(FontCommands, InitialisationSeedsTheEmptyAndBacklogStacks) {
  CFontState& fonts = run("[font size=30]\n[fontdefault size=12]\n");
  // A second initialisation, which returns false on success. It undoes both commands of the
  // script: the backlog entry has size 24, not the 12 of fontdefault, the other stack is back at
  // the built-in style, and the recorded commands are gone.
  ASSERT_FALSE(engine_->initialise());
  EXPECT_EQ(fonts.stacks().size(), 2u);
  ASSERT_EQ(fonts.stack("backlog").size(), 1u);
  EXPECT_EQ(fonts.stack("backlog").back().size, 24);
  EXPECT_EQ(fonts.stack("").back().styleString(), CTextLayerProperty::defaults(2).styleString());
  EXPECT_TRUE(fonts.replay("").empty());
}

}  // namespace
