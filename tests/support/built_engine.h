#pragma once
// A fixture with the main window on SDL's dummy video driver and the engine
// the program builds inside it (every module installed), on a game folder
// that is the current directory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "config/dynamic_variables.h"
#include "app/engine_builder.h"
#include "app/main_window.h"
#include "platform/files.h"
#include "platform/window.h"
#include "script/engine.h"
#include "support/temp_folder.h"

class BuiltEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_FALSE(platform::initialiseDisplay({true, true}));
    CDynamicVariables& store = CDynamicVariables::instance();
    store.setString("ini.Boot", "main.iet");
    store.setInt("ini.Width", 8);
    store.setInt("ini.Height", 6);
  }
  void TearDown() override {
    window_.reset();
    CDynamicVariables::destroy();
    platform::shutdownDisplay();
  }

  // Opens the window (of that client size) and the engine the program
  // builds; the engine has run its first frame.
  IEngine& start(int width = 10, int height = 6) {
    window_ = std::make_unique<CMainWindow>([this](CMainWindow& main) -> std::unique_ptr<IEngineCore> {
      auto made = buildEngine(main);
      engine_ = made.get();
      // Every log line, from the start on.
      if (made) made->modules().logLines().add([this](int, const std::string& line) { log_ += line; });
      return made;
    });
    EXPECT_FALSE(window_->createMain(platform::CW_CENTRED, platform::CW_CENTRED, width, height, "", platform::WS_OVERLAPPEDWINDOW));
    EXPECT_NE(engine_, nullptr);
    engine_->frameStep(0);
    return *engine_;
  }

  TempFolder game_{true};
  std::unique_ptr<CMainWindow> window_;
  IEngine* engine_ = nullptr;
  std::string log_;
};

// The same for a UTF-8 game whose problems are logged (debug mode 2, level
// 1), with the text encoding the start sets for such a game.
class LoggedUtf8EngineTest : public BuiltEngineTest {
 protected:
  void SetUp() override {
    BuiltEngineTest::SetUp();
    CDynamicVariables::instance().setInt("ini.DebugMode", 2);
    CDynamicVariables::instance().setInt("ini.DebugLevel", 1);
    CDynamicVariables::instance().setString("ini.Charset", "utf-8");
    platform::setTextEncoding(2);
  }
  void TearDown() override {
    BuiltEngineTest::TearDown();
    platform::setTextEncoding(0);
  }
};
