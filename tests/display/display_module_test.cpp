#include "display/display_module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "config/dynamic_variables.h"
#include "app/engine_builder.h"
#include "app/main_window.h"
#include "display/display_system.h"
#include "display/velmora_layer.h"
#include "platform/window.h"
#include "script/engine.h"
#include "support/built_engine.h"
#include "support/temp_folder.h"

namespace {

class EngineDisplayTest : public BuiltEngineTest {
 protected:
  void SetUp() override {
    BuiltEngineTest::SetUp();
    game_.write("main.iet", "[stop]\n");
  }
};

TEST_F(EngineDisplayTest, EngineOwnsASoftwareDisplayThatDrawsItsFrames) {
  IEngine* engine = nullptr;
  CMainWindow window([&](CMainWindow& main) -> std::unique_ptr<IEngineCore> {
    auto made = buildEngine(main);
    engine = made.get();
    return made;
  });
  ASSERT_FALSE(window.createMain(platform::CW_CENTRED, platform::CW_CENTRED, 10, 6, "", platform::WS_OVERLAPPEDWINDOW));
  ASSERT_NE(engine, nullptr);
  EXPECT_TRUE(engine->usesSoftwareRenderer());
  ASSERT_NE(displaySystemOf(engine->modules().services()), nullptr);
  EXPECT_EQ(displaySystemOf(engine->modules().services())->getSceneWidth(), 8);
  // The software path keeps one size: the sizing frame is gone.
  EXPECT_EQ(window.getStyle() & (platform::WS_THICKFRAME | platform::WS_MAXIMIZEBOX), 0u);
  // The display's update is part of every frame step.
  EXPECT_FALSE(engine->modules().frameParticipants().empty());

  engine->frameStep(0);
  window.render();
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  ASSERT_FALSE(window.getHandle()->captureFrame(pixels, width, height));
  ASSERT_EQ(width, 10);
  ASSERT_EQ(height, 6);
  // An empty scene between one-pixel bars.
  EXPECT_EQ(pixels[0], 0xFF000000u);
  EXPECT_EQ(pixels[1], 0u);
  EXPECT_EQ(pixels[8], 0u);
  EXPECT_EQ(pixels[9], 0xFF000000u);
}

// What the layer commands leave beside the pictures: the records save data
// replays, the restore alpha and the flattening switch.
TEST_F(EngineDisplayTest, LayerCommandsKeepTheirReplayRecords) {
  game_.write("main.iet",
              "[lyc id=a color=FF0000 width=2 height=2]\n"
              "[lyprop id=a left=1 alpha=100]\n[lyprop id=a top=2 left=3]\n[lyedit id=a mode=negative]\n"
              "[lyc id=g.x color=00FF00 width=1 height=1]\n"
              "[lyprop id=g intermediate_render=1]\n"
              "[lyc id=g color=0000FF width=1 height=1]\n"
              "[lyc id=c.d color=0000FF width=1 height=1]\n[lyprop id=c intermediate_render=1]\n"
              "[lyc id=gone color=0000FF width=1 height=1]\n[lydel id=gone]\n"
              // What did nothing is not kept.
              "[lyprop id=missing left=1]\n[lyc id=nofile file=absent.png]\n[stop]\n");
  IEngine& engine = start();
  auto& replay = displaySystemOf(engine.modules().services())->layerReplay().records();
  std::vector<std::string> ids;
  for (const auto& [id, list] : replay) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "c", "c.d", "g"}));

  // One lyc, one merged lyprop holding the second's left and top, the edit.
  const auto& a = replay["a"];
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].name(), "lyc");
  EXPECT_EQ(a[1].name(), "lyprop");
  EXPECT_EQ(a[1].get("left"), "3");
  EXPECT_EQ(a[1].get("top"), "2");
  EXPECT_EQ(a[1].get("alpha"), "100");
  EXPECT_EQ(a[2].name(), "lyedit");
  // Replacing the container g dropped its child and their records.
  ASSERT_EQ(replay["g"].size(), 1u);
  EXPECT_EQ(replay["g"][0].get("color"), "0000FF");

  CVelmoraLayer& root = displaySystemOf(engine.modules().services())->getRoot();
  auto layerA = std::dynamic_pointer_cast<CVelmoraLayer>(root.find("a"));
  ASSERT_NE(layerA, nullptr);
  EXPECT_EQ(layerA->getRestoreAlpha(), 100);
  EXPECT_EQ(std::dynamic_pointer_cast<CVelmoraLayer>(root.find("g"))->getRestoreAlpha(), 255);
  // Only containers flatten their children.
  EXPECT_TRUE(root.find("c")->getIntermediateRender());
  EXPECT_FALSE(root.find("a")->getIntermediateRender());
}

}  // namespace
