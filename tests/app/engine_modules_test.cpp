// The program's own module table: a list without the display is refused
// before any game starts, naming the module and what it lacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/dynamic_variables.h"
#include "timing/timing_module.h"
#include "platform/messages.h"
#include "script/engine.h"
#include "sound/sound_module.h"
#include "support/built_engine.h"
#include "text/text_module.h"

namespace {

TEST(EngineModules, TextWithoutTheDisplayIsRefusedWithItsReason) {
  const std::vector<CEngineModule> modules = {kTimingModule, kTextModule, kSoundModule};
  std::string problem;
  EXPECT_EQ(createEngine(nullptr, modules, CModuleContext{}, problem), nullptr);
  EXPECT_EQ(problem, "the text module needs the display system, which no module provides");
}

}  // namespace

namespace {

// What a widget or a movie sees of the window: the messages the main window
// receives, before its own handling, as long as no earlier listener took
// them.
class EngineListeners : public BuiltEngineTest {};

TEST_F(EngineListeners, WindowMessagesReachTheListenersInTurn) {
  game_.write("main.iet", "[stop]\n");
  IEngine& engine = start();
  std::vector<uint32_t> first, second;
  engine.modules().windowMessages().add([&first](const platform::Message& message) {
    first.push_back(message.message);
    return message.message == platform::WM_CHAR;  // takes the characters
  });
  engine.modules().windowMessages().add([&second](const platform::Message& message) {
    second.push_back(message.message);
    return false;
  });
  window_->dispatch({platform::WM_CHAR, 'a', 0});
  window_->dispatch({platform::WM_MOUSEMOVE, 0, platform::makePointParam(3, 2)});
  EXPECT_EQ(first, (std::vector<uint32_t>{platform::WM_CHAR, platform::WM_MOUSEMOVE}));
  EXPECT_EQ(second, (std::vector<uint32_t>{platform::WM_MOUSEMOVE}));
}

TEST_F(EngineListeners, LogLinesReachTheirListenerAsWritten) {
  CDynamicVariables::instance().setInt("ini.DebugMode", 2);
  CDynamicVariables::instance().setInt("ini.DebugLevel", 1);
  game_.write("main.iet", "[nosuchcommand]\n[stop]\n");
  start();
  EXPECT_NE(log_.find("main.iet(1): [nosuchcommand]"), std::string::npos) << log_;
  EXPECT_EQ(log_.back(), '\n');
}

}  // namespace
