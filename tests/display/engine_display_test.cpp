/*
 * Builds a main window around a real engine with a display attached, steps one frame, and reads
 * the window's pixels back to check the scene and its side bars. The fixture puts the boot script
 * name and the 8 x 6 scene size into the shared variable store before the engine is built.
 */
#include "display/engine_display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/dynamic_variables.h"
#include "app/main_window.h"
#include "display/display_system.h"
#include "platform/window.h"
#include "script/velmora.h"
#include "support/temp_folder.h"

namespace {

class EngineDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    // The final 0 keeps a driver already set in the environment; SDL reads this when video starts,
    // so it comes first.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_FALSE(platform::initialiseDisplay({true, true}));
    game_.write("main.iet", "[stop]\n");
    CDynamicVariables& store = CDynamicVariables::instance();
    store.setString("ini.Boot", "main.iet");
    store.setInt("ini.Width", 8);
    store.setInt("ini.Height", 6);
  }
  void TearDown() override {
    // The store is a singleton, so its ini values would otherwise carry over into the next test.
    CDynamicVariables::destroy();
    platform::shutdownDisplay();
  }

  TempFolder game_{true};
};

TEST_F(EngineDisplayTest, EngineOwnsASoftwareDisplayThatDrawsItsFrames) {
  CVelmora* engine = nullptr;
  CMainWindow window([&](CMainWindow& main) -> std::unique_ptr<IEngineCore> {
    auto made = std::make_unique<CVelmora>(&main);
    if (attachDisplaySystem(*made, main)) return nullptr;
    // Borrowed: ownership leaves with the returned pointer, and engine stays null if attaching
    // fails.
    engine = made.get();
    return made;
  });
  ASSERT_FALSE(window.createMain(platform::CW_CENTRED, platform::CW_CENTRED, 10, 6, "", platform::WS_OVERLAPPEDWINDOW));
  ASSERT_NE(engine, nullptr);
  EXPECT_TRUE(engine->usesSoftwareRenderer());
  ASSERT_NE(engine->displaySystem(), nullptr);
  EXPECT_EQ(engine->displaySystem()->getSceneWidth(), 8);
  // The software path keeps one size: the sizing frame is gone.
  EXPECT_EQ(window.getStyle() & (platform::WS_THICKFRAME | platform::WS_MAXIMIZEBOX), 0u);

  ASSERT_TRUE(engine->hooks().displayUpdate);
  engine->frameStep(0);
  window.render();
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  ASSERT_FALSE(window.getHandle()->captureFrame(pixels, width, height));
  ASSERT_EQ(width, 10);
  ASSERT_EQ(height, 6);
  // An empty scene between one-pixel bars.
  EXPECT_EQ(pixels[0], 0xFF000000u);
  // (10 - 8) / 2 = 1 column per bar; the zero top byte tells black scene pixels from the bars'
  // 0xFF000000.
  EXPECT_EQ(pixels[1], 0u);
  EXPECT_EQ(pixels[8], 0u);
  EXPECT_EQ(pixels[9], 0xFF000000u);
}

}  // namespace
