// The program's own module table: a list without the display is refused
// before any game starts, naming the module and what it lacks.

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "config/dynamic_variables.h"
#include "timing/timing_module.h"
#include "platform/messages.h"
#include "script/engine.h"
#include "script/module_host.h"
#include "script/velmora_variables.h"
#include "storage/game_text.h"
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

// Per-frame work that runs out of memory is cut short alone: the steps
// after it run, the game goes on, and it is said once while it lasts.
TEST_F(EngineListeners, AFrameStepThatRunsOutOfMemoryIsCutShortAlone) {
  CDynamicVariables::instance().setInt("ini.DebugMode", 2);
  CDynamicVariables::instance().setInt("ini.DebugLevel", 1);
  game_.write("main.iet", "[wait time=40][var name=f.after data=1][stop]\n");
  IEngine& engine = start();
  int failing = 3, later = 0;
  engine.modules().frameParticipants().add(FramePhase::Display, [&failing](uint32_t) {
    if (failing > 0 && failing--) throw std::bad_alloc();
  });
  engine.modules().frameParticipants().add(FramePhase::ScriptHandler, [&later](uint32_t) { ++later; });
  for (uint32_t time = 16; time <= 96; time += 16) engine.frameStep(time);
  EXPECT_EQ(later, 6);
  EXPECT_EQ(engine.modules().interpreter().variables().getString("f.after"), "1");
  const std::string message = gameText("メモリが足りないため、このフレームの処理");
  ASSERT_NE(log_.find(message), std::string::npos) << log_;
  EXPECT_EQ(log_.find(message, log_.find(message) + 1), std::string::npos) << log_;
}

}  // namespace
